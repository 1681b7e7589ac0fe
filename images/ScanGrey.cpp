/*
 * Decodes a JPEG scan into a one-byte-per-pixel luminance buffer at a reduced scale, for reading
 * the page layout rather than for display. ReadScanGrey resolves the path, reads the file under a
 * size limit and hands the bytes to DecodeScanGrey. DecodeScanGrey checks the scale and turns each
 * failure into a VelmoraError naming the file: a libjpeg error, an oversize picture, an
 * unsupported encoding or exhausted memory. Decode does the libjpeg work and reports failure
 * through a message buffer rather than throwing, because libjpeg's errors arrive by longjmp.
 */
#include "images/ScanGrey.h"

#include "common/Error.h"
#include "images/JpegFault.h"
#include "platform/RegularFile.h"
#include "platform/WinPath.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>

#include <jpeglib.h>

namespace {

// The same budget as the window's decoder: a page scan has about 9 million pixels.
constexpr long long kPixelBudget = 150'000'000;
// Files above 1 << 30 bytes are refused before any decode; ReadRegularFile gets this as its limit.
constexpr qint64 kFileLimit = qint64(1) << 30;

// Nothing with a destructor lives between setjmp and longjmp: the grey buffer is the caller's.
bool Decode(const QByteArray &data, int scale, ScanGrey &out, char *message) {
    jpeg_decompress_struct cinfo;
    JpegErrors err;
    cinfo.err = InstallJpegErrors(err);
    // libjpeg's error handler jumps back here, where the struct is destroyed and its message is
    // copied out for the caller.
    if (setjmp(err.jump)) {
        jpeg_destroy_decompress(&cinfo);
        std::strncpy(message, err.message, JMSG_LENGTH_MAX);
        return false;
    }
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, reinterpret_cast<const unsigned char *>(data.constData()),
                 static_cast<unsigned long>(data.size()));
    jpeg_read_header(&cinfo, TRUE);
    // Checked from the header alone, before any buffer is sized: 12000 x 13000 is 156 million
    // pixels and is refused.
    const long long pixels = (long long)cinfo.image_width * (long long)cinfo.image_height;
    if (pixels > kPixelBudget) {
        std::snprintf(message, JMSG_LENGTH_MAX, "圖檔大小為 %u x %u 像素，超過一張圖檔上限的 %.0f 百萬像素",
                      unsigned(cinfo.image_width), unsigned(cinfo.image_height), double(kPixelBudget) / 1e6);
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    cinfo.scale_num = 1;
    // libjpeg shrinks while decoding and rounds up, so a 3000 x 4000 scan at scale 4 comes out 750
    // x 1000.
    cinfo.scale_denom = unsigned(scale);
    // The luminance alone: no colour conversion, and a quarter of the bytes of a picture.
    cinfo.out_color_space = JCS_GRAYSCALE;
    // Speed over the last grain of fidelity: the layout is read from shapes many pixels large.
    cinfo.dct_method = JDCT_IFAST;
    cinfo.do_fancy_upsampling = FALSE;
    jpeg_start_decompress(&cinfo);
    // An output that is not a single channel is refused, because the buffer holds one byte per
    // pixel.
    if (cinfo.output_components != 1) {
        std::snprintf(message, JMSG_LENGTH_MAX, "不支援這種 JPEG 編碼");
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    out.width = int(cinfo.output_width);
    out.height = int(cinfo.output_height);
    out.fullWidth = int(cinfo.image_width);
    out.fullHeight = int(cinfo.image_height);
    out.scale = scale;
    out.pixels.resize(size_t(out.width) * size_t(out.height));
    // Each call gets up to eight row pointers, each into out.pixels at its own row; the last batch
    // shrinks to the rows that are left.
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW rows[8];
        JDIMENSION n = 0;
        for (; n < 8 && cinfo.output_scanline + n < cinfo.output_height; ++n)
            rows[n] = out.pixels.data() + size_t(cinfo.output_scanline + n) * size_t(out.width);
        jpeg_read_scanlines(&cinfo, rows, n);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return true;
}

} // namespace

ScanGrey DecodeScanGrey(const QByteArray &jpeg, int scale, const QString &name) {
    // Only the factors 1, 2, 4 and 8 are kept; any other value falls back to 4.
    if (scale != 1 && scale != 2 && scale != 4 && scale != 8) scale = 4;
    ScanGrey grey;
    char message[JMSG_LENGTH_MAX] = {};
    bool ok = false;
    try {
        ok = Decode(jpeg, scale, grey, message);
    } catch (const std::bad_alloc &) {
        std::snprintf(message, JMSG_LENGTH_MAX, "記憶體不足");
    }
    if (!ok)
        throw VelmoraError(QStringLiteral("無法讀取圖檔 \"%1\"：%2").arg(name, QString::fromUtf8(message)));
    return grey;
}

ScanGrey ReadScanGrey(const QString &path, int scale) {
    const QString resolved = ResolveWinPath(path);
    const RegularFileRead file = ReadRegularFile(resolved, kFileLimit);
    if (!file.ok) throw VelmoraError(QStringLiteral("Cannot open file \"%1\". %2").arg(path, file.reason));
    // The open error names the path as given, while a decode error names the resolved file's shown
    // form.
    return DecodeScanGrey(file.bytes, scale, ShownPath(resolved));
}

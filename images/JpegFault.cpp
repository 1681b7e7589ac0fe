/*
 * Installs a libjpeg error manager that turns fatal errors, and warnings that damage pixels, into
 * a longjmp back to the decoder's setjmp, with the reason left in JpegErrors::message. ErrorExit
 * takes the reason from JpegFaultWords, or else from libjpeg's formatted text. EmitMessage
 * escalates warnings, and OutputMessage drops all printing. InstallJpegErrors must set `err`
 * before the decompressor is created, and the decoder must arm setjmp before any libjpeg call that
 * can fail.
 */
#include "images/JpegFault.h"

// After jpeglib.h, whose configuration it reads.
#include <jerror.h>

namespace {

// The common faults are said in our words; the rare others in libjpeg's.
void ErrorExit(j_common_ptr cinfo) {
    // The cast holds because `pub` is JpegErrors' first member and InstallJpegErrors returned its
    // address as `err`.
    JpegErrors &err = JpegErrorsOf(cinfo);
    if (const char *words = JpegFaultWords(cinfo->err->msg_code)) {
        // The "%s" format bounds the copy to the buffer and always terminates it.
        std::snprintf(err.message, JMSG_LENGTH_MAX, "%s", words);
    } else {
        char text[JMSG_LENGTH_MAX];
        (*cinfo->err->format_message)(cinfo, text);
        // %.150s caps libjpeg's own text so the wrapper still fits in JMSG_LENGTH_MAX.
        std::snprintf(err.message, JMSG_LENGTH_MAX, "JPEG 解碼錯誤（%.150s）", text);
    }
    // error_exit must not return; control resumes at the decoder's setjmp with a nonzero value.
    std::longjmp(err.jump, 1);
}

// Empty, so nothing is written to stderr.
void OutputMessage(j_common_ptr) {}

// Each code listed here also has words in JpegFaultWords, so a warning ended this way is reported
// in the reader's words.
bool DamagesPixels(int code) {
    switch (code) {
    case JWRN_JPEG_EOF:
    case JWRN_HIT_MARKER:
    case JWRN_HUFF_BAD_CODE:
    case JWRN_ARITH_BAD_CODE:
    case JWRN_MUST_RESYNC:
    case JWRN_BOGUS_PROGRESSION:
    case JWRN_NOT_SEQUENTIAL:
        return true;
    default:
        return false;
    }
}

void EmitMessage(j_common_ptr cinfo, int level) {
    // Negative levels are warnings; positive ones are trace messages and are dropped. The call
    // goes through the manager's error_exit.
    if (level < 0 && DamagesPixels(cinfo->err->msg_code)) cinfo->err->error_exit(cinfo);
}

} // namespace

jpeg_error_mgr *InstallJpegErrors(JpegErrors &errors) {
    jpeg_error_mgr *manager = jpeg_std_error(&errors.pub);
    manager->error_exit = ErrorExit;
    manager->output_message = OutputMessage;
    manager->emit_message = EmitMessage;
    // Empty until a fault writes it.
    errors.message[0] = '\0';
    return manager;
}

const char *JpegFaultWords(int code) {
    switch (code) {
    case JERR_NO_SOI:
        return "這不是 JPEG 圖檔";
    case JERR_INPUT_EMPTY:
        return "檔案是空的";
    case JERR_INPUT_EOF:
    case JWRN_JPEG_EOF:
    case JWRN_HIT_MARKER:
    case JERR_FILE_READ:
        return "檔案不完整，圖像資料在中途截斷";
    case JWRN_HUFF_BAD_CODE:
    case JWRN_ARITH_BAD_CODE:
    case JWRN_MUST_RESYNC:
    case JERR_HUFF_CLEN_OVERFLOW:
    case JERR_HUFF_MISSING_CODE:
    case JERR_BAD_HUFF_TABLE:
    case JERR_BAD_DCT_COEF:
        return "圖像資料已損壞";
    case JWRN_BOGUS_PROGRESSION:
    case JWRN_NOT_SEQUENTIAL:
    case JERR_BAD_PROGRESSION:
        return "漸進式 JPEG 的掃描資料已損壞";
    case JERR_UNKNOWN_MARKER:
    case JERR_BAD_LENGTH:
    case JERR_SOS_NO_SOF:
    case JERR_SOF_NO_SOS:
    case JERR_SOF_DUPLICATE:
    case JERR_SOI_DUPLICATE:
    case JERR_EOI_EXPECTED:
    case JERR_NO_IMAGE:
    case JERR_EMPTY_IMAGE:
    case JERR_BAD_COMPONENT_ID:
    case JERR_COMPONENT_COUNT:
    case JERR_BAD_SAMPLING:
    case JERR_BAD_MCU_SIZE:
    case JERR_DHT_INDEX:
    case JERR_DQT_INDEX:
    case JERR_DAC_INDEX:
    case JERR_DAC_VALUE:
        return "JPEG 檔頭已損壞";
    case JERR_NO_HUFF_TABLE:
    case JERR_NO_QUANT_TABLE:
    case JERR_NO_ARITH_TABLE:
        return "JPEG 檔缺少解碼所需的表格";
    case JERR_SOF_UNSUPPORTED:
    case JERR_ARITH_NOTIMPL:
    case JERR_NOT_COMPILED:
    case JERR_NOTIMPL:
    case JERR_BAD_PRECISION:
    case JERR_CONVERSION_NOTIMPL:
    case JERR_BAD_J_COLORSPACE:
    case JERR_BAD_IN_COLORSPACE:
        return "不支援這種 JPEG 編碼";
    case JERR_IMAGE_TOO_BIG:
    case JERR_WIDTH_OVERFLOW:
        return "圖像太大";
    case JERR_OUT_OF_MEMORY:
        return "記憶體不足";
    default:
        return nullptr;
    }
}

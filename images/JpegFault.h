#pragma once
// libjpeg's faults in the reader's words, and the error manager both decoders install.
//
// libjpeg reports fatal errors through error_exit, which must not return: the manager jumps back to
// the decode function with longjmp, so whatever must be released afterwards lives outside the jump's
// scope. Picture data that ends early or cannot be decoded would be completed with grey rows; a
// half-grey page passed off as the scan is worse than an error, so those warnings end the decode too.
// The others (extra bytes between segments, unknown revisions, a bad colour profile) leave the pixels
// intact and pass silently, as does everything libjpeg would print to stderr.

#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>

struct JpegErrors {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX]; // what ended the decode, in the reader's words where we have them
};

// Sets `errors` up as described above and returns what a decompressor's `err` takes.
jpeg_error_mgr *InstallJpegErrors(JpegErrors &errors);

// The manager of a decompressor that InstallJpegErrors set up.
inline JpegErrors &JpegErrorsOf(j_common_ptr cinfo) {
    return *reinterpret_cast<JpegErrors *>(cinfo->err);
}

// Our words for libjpeg's message `code` (a J_MESSAGE_CODE), or nullptr for one we have none for.
const char *JpegFaultWords(int code);

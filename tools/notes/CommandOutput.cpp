/*
 * Writes raw bytes or text as UTF-8 to a C stream with fwrite, and prints the tool's complaints,
 * adding the --help hint only for command-line errors.
 */
#include "tools/notes/CommandOutput.h"

void Write(FILE *stream, const QByteArray &bytes) {
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
}

void Write(FILE *stream, const QString &text) {
    Write(stream, text.toUtf8());
}

int Trouble(const QString &what, bool usage) {
    Write(stderr, QStringLiteral("velmora-notes: %1\n%2")
                      .arg(what, usage ? QStringLiteral("Try 'velmora-notes --help'.\n") : QString()));
    return 2;
}

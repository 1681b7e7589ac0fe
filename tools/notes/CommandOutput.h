#pragma once
// What every velmora-notes command writes: bytes as they are, text as UTF-8, and a complaint on
// stderr that names the program.

#include <QByteArray>
#include <QString>

#include <cstdio>

void Write(FILE *stream, const QByteArray &bytes);
void Write(FILE *stream, const QString &text);
// "velmora-notes: WHAT" on stderr, with the pointer to --help when the command line was wrong.
// Returns 2, the status of every command for a file it cannot read or a command line it refuses.
int Trouble(const QString &what, bool usage);

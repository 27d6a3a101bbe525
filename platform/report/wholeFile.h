#pragma once

#include <QByteArray>
#include <QString>

namespace platform::report {

// Writes the file's new content beside it and renames it over the file once
// complete: a failed export leaves the old file, or none, and no piece of its
// own. Throws std::runtime_error with a readable message.
void writeWholeFile(const QString& path, const QByteArray& bytes);

} // namespace platform::report

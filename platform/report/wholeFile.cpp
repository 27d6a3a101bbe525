#include "platform/report/wholeFile.h"

#include <QSaveFile>

#include <stdexcept>

namespace platform::report {

void writeWholeFile(const QString& path, const QByteArray& bytes)
{
    // The new content is an unnamed file of the target's folder until it is
    // complete (where the system allows it), so a kill in the middle leaves
    // nothing beside the operator's file. Unbuffered: a write that fails
    // when a buffer is flushed (a full disk) would not keep the commit
    // from putting the part that was written in the file's place.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered) || file.write(bytes) != bytes.size() || !file.commit())
        throw std::runtime_error(
            "Não foi possível gravar o arquivo \"" + path.toStdString() + "\": " + file.errorString().toStdString());
}

} // namespace platform::report

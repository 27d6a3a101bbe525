/*
 * Stores a prepared report as recorded painter commands and reads it back without the report
 * itself. Both directions must handle the same fields in the same order with the same types, since
 * the stream carries no names. Saving collects everything in memory before writing; loading throws
 * std::runtime_error rather than return part of the pages.
 */
#include "platform/report/reportExport.h"

#include "platform/report/wholeFile.h"

#include <QBuffer>
#include <QDataStream>
#include <QFile>
#include <QPainter>

#include <stdexcept>

namespace platform::report {

namespace {

// The page file: this mark, the format's version, the page size in
// millimetres, the title, the page count, then each page as the painter
// commands that draw it (a QPicture), in Qt 6.4's stream format.
constexpr char pageFileMark[] = "teftarvik-paginas";
constexpr qint32 pageFileVersion = 1;
// Set on both the writing and the reading stream, so the encoding of sizes and texts does not
// change with the Qt in use.
constexpr QDataStream::Version streamVersion = QDataStream::Qt_6_4;

} // namespace

void savePageFile(Report& report, const QString& path)
{
    report.prepare();
    QByteArray bytes;
    {
        QDataStream stream(&bytes, QIODevice::WriteOnly);
        stream.setVersion(streamVersion);
        stream << QByteArray(pageFileMark) << pageFileVersion << report.preparedPageSize() << report.title
               << static_cast<qint32>(report.pageCount());
        for (int index = 0; index < report.pageCount(); ++index) {
            QPicture picture;
            QPainter painter(&picture);
            report.renderPage(painter, index);
            // The picture's data is complete only once the painter has ended, so this must come
            // before data() is read.
            painter.end();
            stream << QByteArray(picture.data(), picture.size());
        }
    }
    writeWholeFile(path, bytes);
}

PageFile loadPageFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error(
            "Não foi possível abrir \"" + path.toStdString() + "\": " + file.errorString().toStdString());
    QDataStream stream(&file);
    stream.setVersion(streamVersion);
    QByteArray mark;
    qint32 version = 0;
    qint32 count = 0;
    PageFile pages;
    stream >> mark >> version;
    if (mark != pageFileMark || version != pageFileVersion)
        throw std::runtime_error("\"" + path.toStdString() + "\" não é um arquivo de páginas de relatório");
    stream >> pages.pageSize >> pages.title >> count;
    // A failed read stops the loop, so a count larger than the file's content does not run on.
    for (qint32 index = 0; index < count && stream.status() == QDataStream::Ok; ++index) {
        QByteArray data;
        stream >> data;
        QPicture picture;
        picture.setData(data.constData(), static_cast<uint>(data.size()));
        pages.pages.push_back(picture);
    }
    // Comparing the totals also refuses a negative count, for which the loop never runs.
    if (stream.status() != QDataStream::Ok || static_cast<qint32>(pages.pages.size()) != count)
        throw std::runtime_error("O arquivo de páginas \"" + path.toStdString() + "\" está incompleto");
    return pages;
}

} // namespace platform::report

#include "platform/lcl/dialogs.h"

#include "platform/lcl/qtText.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>

namespace {

// "PDF|*.pdf|Texto|*.txt" becomes "PDF (*.pdf);;Texto (*.txt)".
QStringList nameFilters(const std::string& filter)
{
    const QStringList parts = toQString(filter).split(QLatin1Char('|'));
    QStringList filters;
    for (qsizetype index = 0; index + 1 < parts.size(); index += 2)
        filters << parts[index] + QStringLiteral(" (")
                + QString(parts[index + 1]).replace(QLatin1Char(';'), QLatin1Char(' ')) + QLatin1Char(')');
    return filters;
}

} // namespace

bool TSaveDialog::Execute()
{
    // Qt's own dialog, the same on every system, so that a person and a test
    // answer it alike.
    QFileDialog dialog(QApplication::activeWindow(), toQString(Title), toQString(InitialDir), QString());
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setNameFilters(nameFilters(Filter));
    QString extension = toQString(DefaultExt);
    extension.remove(QStringLiteral("*."));
    extension.remove(QLatin1Char('.'));
    dialog.setDefaultSuffix(extension);
    if (!FileName.empty())
        dialog.selectFile(toQString(FileName));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    FileName = toStdString(dialog.selectedFiles().constFirst());
    return true;
}

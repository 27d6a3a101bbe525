#include "platform/lcl/dialogs.h"

#include "platform/lcl/qtText.h"

#include <QApplication>
#include <QFileDialog>
#include <QRegularExpression>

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

// "pdf" of "*.pdf", ".pdf" or "pdf".
QString bareExtension(QString pattern)
{
    pattern.remove(QStringLiteral("*."));
    pattern.remove(QLatin1Char('.'));
    return pattern;
}

// The extension of a name filter's first pattern ("xlsx" of "Planilha do
// Excel (*.xlsx)"); empty when the pattern names no one extension ("*",
// "*.*").
QString filterExtension(const QString& nameFilter)
{
    static const QRegularExpression firstPattern(QStringLiteral(R"(\(\s*\*\.([^\s*?;)]+)[\s;)])"));
    const QRegularExpressionMatch match = firstPattern.match(nameFilter);
    return match.hasMatch() ? match.captured(1) : QString();
}

// A name typed without an extension takes the one of the type the operator
// chose in the list, as the system's own save dialog does; the default
// extension only when the chosen type names none. The suffix is settled
// as the name is accepted, so that the dialog asks before replacing the
// file that will really be written.
class SaveFileDialog : public QFileDialog {
public:
    SaveFileDialog(QWidget* parent, const QString& title, const QString& folder, QString defaultExtension)
        : QFileDialog(parent, title, folder, QString())
        , defaultExtension_(std::move(defaultExtension))
    {
    }

    void accept() override
    {
        const QString chosen = filterExtension(selectedNameFilter());
        setDefaultSuffix(chosen.isEmpty() ? defaultExtension_ : chosen);
        QFileDialog::accept();
    }

private:
    QString defaultExtension_;
};

} // namespace

bool TSaveDialog::Execute()
{
    // Qt's own dialog, the same on every system, so that a person and a test
    // answer it alike.
    SaveFileDialog dialog(
        QApplication::activeWindow(), toQString(Title), toQString(InitialDir), bareExtension(toQString(DefaultExt)));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setNameFilters(nameFilters(Filter));
    if (!FileName.empty())
        dialog.selectFile(toQString(FileName));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    FileName = toStdString(dialog.selectedFiles().constFirst());
    return true;
}

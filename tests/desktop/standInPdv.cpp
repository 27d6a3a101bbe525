// A stand-in for the shop's point-of-sale program on a real desktop: a
// window with a field the cashier types into, which starts the terminal when
// F5 is pressed in it, as a PDV starts it on a key of the sale, and waits for
// it to end. Usage: tef_standin_pdv PROGRAM [ARGUMENTS...]
//
// It prints "started" once the terminal runs and "ended <status>" (or
// "ended crashed") when it is gone, one line each, on its standard output;
// the terminal's own output goes to its standard error.

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QProcess>
#include <QVBoxLayout>
#include <QWidget>

#include <cstdio>

namespace {

void report(const char* line)
{
    std::printf("%s\n", line);
    std::fflush(stdout);
}

class SaleField : public QLineEdit {
public:
    explicit SaleField(QStringList commandLine)
        : commandLine_(std::move(commandLine))
    {
        terminal_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        terminal_.setStandardOutputFile(QProcess::nullDevice());
        QObject::connect(&terminal_, &QProcess::started, [] { report("started"); });
        QObject::connect(&terminal_, &QProcess::finished, [](int status, QProcess::ExitStatus exit) {
            const QByteArray line
                = exit == QProcess::NormalExit ? "ended " + QByteArray::number(status) : QByteArray("ended crashed");
            report(line.constData());
        });
    }

protected:
    // The key of the sale that hands the payment to the terminal; Qt notes
    // it as the window's latest user action, as every program's toolkit does.
    void keyPressEvent(QKeyEvent* event) override
    {
        if (event->key() == Qt::Key_F5 && terminal_.state() == QProcess::NotRunning && !commandLine_.isEmpty()) {
            terminal_.start(commandLine_.first(), commandLine_.mid(1));
            return;
        }
        QLineEdit::keyPressEvent(event);
    }

private:
    QStringList commandLine_;
    QProcess terminal_;
};

} // namespace

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("PDV"));
    auto* layout = new QVBoxLayout(&window);
    auto* field = new SaleField(QApplication::arguments().mid(1));
    field->setPlaceholderText(QStringLiteral("Venda: F5 paga no cartão"));
    layout->addWidget(field);
    layout->addStretch();
    // A large window where the till's screen has room for it: the terminal
    // opens over the middle of it.
    window.setGeometry(60, 60, 1000, 640);
    window.show();
    window.activateWindow();
    field->setFocus();
    return QApplication::exec();
}

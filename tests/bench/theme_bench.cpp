// The cost of the theme on a focus change, in a window of 100 controls: the
// theme dresses the whole window again (colours and fonts) and the newly
// focused control in full, then the window repaints what changed. The
// baseline is the same window's focus change and repaint with no theme
// hooked, measured in the same run: compare the ratio, not the times.

#include "framework/libInterface.h"
#include "framework/libInterfaceTheme.h"
#include "platform/lcl/application.h"
#include "platform/lcl/bcControls.h"
#include "platform/lcl/extCtrls.h"
#include "platform/lcl/stdCtrls.h"

#include <QCoreApplication>
#include <QTest>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

// The theme of a shop that kept the defaults of "tema.ini".
TVJApplyThemeObject defaultTheme()
{
    TVJApplyThemeObject theme;
    theme.FontName = "Arial";
    theme.ThemeColor = tcQuartz;
    theme.ColorStyle = tcsGelo;
    theme.ThemeFont = trSombraBrancaGrande;
    theme.ThemeRound = trCurvaMedia;
    theme.ThemeBorder = tboBordaLuz;
    theme.ThemeBackground = tbDiamante7;
    theme.ThemeBackgroundPanel = tbLinear3;
    return theme;
}

// A window laid out like the configuration window, with 100 controls on its
// panel: captions over fields, check boxes and themed buttons.
class HundredControls {
public:
    HundredControls()
        : form(std::make_unique<TForm>())
    {
        form->resize(900, 760);
        auto* panel = new TPanel(form.get());
        panel->setAlign(alClient);
        for (int row = 0; row < 10; ++row) {
            for (int column = 0; column < 4; ++column) {
                const int left = 10 + column * 220;
                const int top = 10 + row * 60;
                const std::string suffix = std::to_string(row) + "_" + std::to_string(column);
                auto* label = new TLabel(panel);
                label->setCaption("Campo " + suffix + ":");
                label->SetBounds(left, top, 200, 17);
                auto* edit = new TEdit(panel);
                edit->setName("edCampo" + suffix);
                edit->SetBounds(left, top + 20, 200, 24);
                edits.push_back(edit);
            }
            auto* check = new TCheckBox(panel);
            check->setName("ckOpcao" + std::to_string(row));
            check->setCaption("Opção " + std::to_string(row));
            check->SetBounds(10 + (row % 5) * 170, 610 + (row / 5) * 30, 160, 24);
            auto* button = new TBCButton(panel);
            button->setName("btAcao" + std::to_string(row));
            button->setCaption("AÇÃO " + std::to_string(row));
            button->setTag(tagSize12);
            button->SetBounds(10 + row * 88, 680, 84, 50);
        }
        form->Show();
        if (!QTest::qWaitForWindowActive(form.get()))
            std::abort(); // a focus change needs an active window
        edits[0]->SetFocus();
        QCoreApplication::processEvents();
    }

    void moveFocus(int step)
    {
        edits[static_cast<size_t>(step % 2)]->SetFocus();
        QCoreApplication::processEvents();
    }

    std::unique_ptr<TForm> form;
    std::vector<TEdit*> edits;
};

void unhook()
{
    Screen().OnActiveFormChange = {};
    Screen().OnActiveControlChange = {};
}

void BaselineFocusChange(benchmark::State& state)
{
    unhook();
    HundredControls window;
    int step = 1;
    for (auto _ : state)
        window.moveFocus(step++);
}
BENCHMARK(BaselineFocusChange)->Unit(benchmark::kMicrosecond);

void ThemedFocusChange(benchmark::State& state)
{
    TVJApplyThemeObject theme = defaultTheme();
    int_hookscreen(theme);
    HundredControls window;
    int step = 1;
    for (auto _ : state)
        window.moveFocus(step++);
    unhook();
}
BENCHMARK(ThemedFocusChange)->Unit(benchmark::kMicrosecond);

// The dressing alone, with nothing left to change and nothing to repaint.
void ControlChangeDressingOnly(benchmark::State& state)
{
    TVJApplyThemeObject theme = defaultTheme();
    int_hookscreen(theme);
    HundredControls window;
    for (auto _ : state)
        int_controlchange(theme, nullptr);
    unhook();
}
BENCHMARK(ControlChangeDressingOnly)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    LclApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

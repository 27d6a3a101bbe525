#include "platform/lcl/application.h"
#include "platform/lcl/forms.h"

#include <QTimer>

#include <gtest/gtest.h>

// A program of its own: once terminating, the application stays so.

namespace {

TEST(ApplicationObject, TerminatingClosesModalWindowsUnanswered)
{
    TForm form;
    QTimer::singleShot(20, [] { Application().Terminate(); });
    EXPECT_EQ(form.ShowModal(), mrCancel);
    EXPECT_TRUE(Application().Terminated());
    TForm later;
    EXPECT_EQ(later.ShowModal(), mrCancel) << "a window opened afterwards closes at once";
}

} // namespace

/*
 * Calls ico_load with its picture file absent, present, rewritten and damaged, and looks at what
 * the target control then holds. The fixture provides a temporary installation, into whose Imagens
 * folder installPicture copies real pictures, and a ShownErrors that collects the messages. A
 * missing file must pass in silence, while a file that cannot be decoded must give exactly one
 * message.
 */
#include "framework/libIcones.h"
#include "platform/lcl/bcControls.h"
#include "platform/lcl/buttons.h"
#include "platform/lcl/extCtrls.h"
#include "support/testInstallation.h"

#include <QFile>
#include <QImage>

#include <gtest/gtest.h>

namespace {

class IconCatalogue : public ::testing::Test {
protected:
    TestInstallation installation;
    ShownErrors shown;
    TPanel window { nullptr };

    void installPicture(const char* fileName)
    {
        // Writing a file brings the Imagens folder into being. QFile::copy does not create folders
        // and would fail without it.
        installation.write("Imagens/.keep", "");
        QFile::copy(QStringLiteral(TEF_ASSETS_IMAGES "/") + QString::fromLatin1(fileName),
            QString::fromStdString(installation.path(std::string("Imagens/") + fileName)));
    }
};

TEST_F(IconCatalogue, AbsentFileChangesNothingAndReportsNothing)
{
    TBCButton button(&window);
    // Differs from the -10 passed to ico_load, so a margin touched in spite of the missing file
    // would show.
    button.setGlyphMargin(5);
    ico_load(&button, icIconOk, -10);
    EXPECT_TRUE(button.Glyph().isNull());
    EXPECT_EQ(button.GlyphMargin(), 5);
    EXPECT_TRUE(shown.texts.empty());
    EXPECT_FALSE(installation.exists("Logs"));
}

TEST_F(IconCatalogue, PicturesGoWhereEachControlShowsThem)
{
    installPicture("icon_ok.png");
    installPicture("msg_error.png");

    TBCButton button(&window);
    ico_load(&button, icIconOk, -10);
    EXPECT_FALSE(button.Glyph().isNull());
    EXPECT_EQ(button.GlyphMargin(), -10);

    TBCButtonFocus focusButton(&window);
    ico_load(&focusButton, icIconOk, -10);
    EXPECT_FALSE(focusButton.Glyph().isNull());

    TImage image(&window);
    ico_load(&image, icMsgError, -10);
    EXPECT_FALSE(image.Picture().Empty());

    TSpeedButton speedButton(&window);
    ico_load(&speedButton, icIconOk, -10);
    EXPECT_FALSE(speedButton.Glyph().isNull());

    // An image list collects pictures: the second load adds to the first instead of replacing it.
    TImageList list;
    ico_load(&list, icIconOk, -10);
    ico_load(&list, icMsgError, -10);
    EXPECT_EQ(list.Count(), 2);

    TPanel panel(&window);
    ico_load(&panel, icIconOk, -10); // nothing to show a picture on
    EXPECT_TRUE(shown.texts.empty());
}

// Decoded pictures are kept between loads, but never past a change of
// their file.
TEST_F(IconCatalogue, APictureWrittenAgainIsReadAgain)
{
    installPicture("icon_ok.png");
    TImage image(&window);
    ico_load(&image, icIconOk, -10);
    const QSize installed = image.Picture().Pixmap().size();
    ico_load(&image, icIconOk, -10);
    EXPECT_EQ(image.Picture().Pixmap().size(), installed);

    // The 7 by 5 size and the plain red make the new picture easy to tell from a cached copy of
    // the installed icon.
    QImage other(7, 5, QImage::Format_ARGB32);
    other.fill(Qt::red);
    ASSERT_TRUE(other.save(QString::fromStdString(installation.path("Imagens/icon_ok.png")), "PNG"));
    ico_load(&image, icIconOk, -10);
    EXPECT_EQ(image.Picture().Pixmap().size(), QSize(7, 5));
    EXPECT_EQ(image.Picture().Pixmap().toImage().pixel(3, 2), qRgb(255, 0, 0));
    EXPECT_TRUE(shown.texts.empty());
}

TEST_F(IconCatalogue, DamagedPictureIsReportedAndLeavesTheControlAsItWas)
{
    installation.write("Imagens/icon_ok.png", "not a picture");
    TBCButton button(&window);
    ico_load(&button, icIconOk, -10);
    EXPECT_TRUE(button.Glyph().isNull());
    ASSERT_EQ(shown.texts.size(), 1u);
    // rfind with position 0 tests only for the prefix, so the decoder's own wording may follow it
    // freely.
    EXPECT_EQ(shown.texts[0].rfind("Erro em \"ico_load\": ", 0), 0u);
}

} // namespace

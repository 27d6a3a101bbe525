/*
 * Checks the icon catalogue against the pictures in the source folder: ordinals and names, then
 * format, size and visible area, then the pairs of normal and "_low" pictures. The picture tests
 * walk the ordinals below icoCount and take the names from ico_filename, so the catalogue decides
 * which files are expected. Adding or removing a picture therefore means changing the catalogue,
 * the folder and the counts fixed here together.
 */
#include "framework/libIcones.h"

#include <QColor>
#include <QDir>
#include <QImage>
#include <QImageReader>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

QString sourcePicture(const std::string& fileName)
{
    return QString::fromStdString(TEF_IMAGES_SOURCE_FOLDER + fileName);
}

TEST(IconCatalogue, EachMemberNamesTheFileOfItsOrdinal)
{
    // A sample is enough to notice a shift: a member inserted at 20 would move icIcon2copies from
    // 22 to 23, and the entries after it would fail as well.
    const struct {
        TVJIcon icon;
        int ordinal;
        const char* fileName;
    } cases[] = {
        { icMsgInfo, 0, "msg_info.png" },
        { icMsgWarning, 3, "msg_warning.png" },
        { icIconSearch, 4, "icon_search.png" },
        { icIconSearchLow, 5, "icon_search_low.png" },
        { icIconAlert, 14, "icon_alert.png" },
        { icIconFirst, 15, "icon_first.png" },
        { icIcon2copies, 22, "icon_2copies.png" },
        { icIconClose, 27, "icon_close.png" },
        { icIconEditAddtable, 35, "icon_edit_addtable.png" },
        { icIconEditUnderline, 59, "icon_edit_underline.png" },
        { icButtonCustomer, 60, "button_customer.png" },
        { icButtonHollyday, 67, "button_hollyday.png" },
        { icButtonRegisterhour, 82, "button_registerhour.png" },
        { icWindowLoginBig, 83, "window_login_big.png" },
        { icWindowStatistic, 86, "window_statistic.png" },
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.fileName);
        EXPECT_EQ(static_cast<int>(entry.icon), entry.ordinal);
        EXPECT_STREQ(ico_filename(entry.icon), entry.fileName);
    }
    // The last ordinal is 86 and counting starts at 0, hence 87.
    EXPECT_EQ(icoCount, 87u);
}

TEST(IconCatalogue, ValueOutsideTheCatalogueHasNoFile)
{
    // One below the first ordinal, the first past the last, and one far outside. EXPECT_STREQ
    // tells a null pointer from "", so the lookup has to return a real empty string.
    for (int ordinal : { -1, 87, 1000 }) {
        SCOPED_TRACE(ordinal);
        EXPECT_STREQ(ico_filename(static_cast<TVJIcon>(ordinal)), "");
    }
}

// Side lengths in pixels by group: message boxes show their icon large,
// buttons of 50 pixels and toolbar buttons of 70 show the glyphs, menu
// buttons and windows show big pictures.
struct GroupSize {
    // The underscore is part of the prefix, so a name like "icons.png" would belong to no group.
    const char* prefix;
    int smallest;
    int largest;
};
constexpr GroupSize groupSizes[] = {
    { "msg_", 64, 128 },
    { "icon_", 24, 48 },
    { "button_", 96, 256 },
    { "window_", 96, 256 },
};

const GroupSize* groupOf(const std::string& fileName)
{
    for (const GroupSize& group : groupSizes)
        if (fileName.rfind(group.prefix, 0) == 0)
            return &group;
    return nullptr;
}

double opaqueShare(const QImage& image)
{
    int opaque = 0;
    // The comparison adds 0 or 1; a pixel with alpha exactly 128 does not count as opaque.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            opaque += qAlpha(image.pixel(x, y)) > 128;
    // The image must not be null, as its area of 0 would give NaN; the caller asserts this first.
    return static_cast<double>(opaque) / (image.width() * image.height());
}

TEST(IconPictures, EveryCatalogueFileIsASquarePngOfItsGroupsSize)
{
    std::set<std::string> catalogue;
    for (std::size_t ordinal = 0; ordinal < icoCount; ++ordinal) {
        const std::string fileName = ico_filename(static_cast<TVJIcon>(ordinal));
        SCOPED_TRACE(fileName);
        EXPECT_TRUE(catalogue.insert(fileName).second) << "two members share the file";

        QImageReader reader(sourcePicture(fileName));
        EXPECT_EQ(reader.format().toStdString(), "png");
        const QImage image = reader.read();
        // An assertion leaves the whole test, so after an unreadable picture neither the remaining
        // pictures nor the folder are checked.
        ASSERT_FALSE(image.isNull()) << reader.errorString().toStdString();
        const GroupSize* group = groupOf(fileName);
        // Asserted and not just expected, because the group is dereferenced below.
        ASSERT_NE(group, nullptr) << "the name belongs to no group";
        EXPECT_EQ(image.width(), image.height());
        EXPECT_GE(image.width(), group->smallest);
        EXPECT_LE(image.width(), group->largest);
        // A symbol on a transparent ground: neither an empty picture nor a
        // filled square that would hide the button's colour.
        EXPECT_TRUE(image.hasAlphaChannel());
        const double share = opaqueShare(image);
        // For a 48 by 48 picture of 2304 pixels, these limits allow 185 to 2188 opaque ones.
        EXPECT_GE(share, 0.08);
        EXPECT_LE(share, 0.95);
    }

    // Whatever else lies in the folder would be installed for nothing.
    const QStringList present
        = QDir(QString::fromUtf8(TEF_IMAGES_SOURCE_FOLDER)).entryList({ QStringLiteral("*.png") });
    std::set<std::string> files;
    for (const QString& name : present)
        files.insert(name.toStdString());
    // Comparing sets fails both ways, for a picture in the folder without a member and for a
    // member without a picture, whatever the listing order.
    EXPECT_EQ(files, catalogue);
}

struct Tone {
    double saturation = 0;
    double lightness = 0;
};

// Average colour of the visible pixels, weighted by their opacity.
Tone toneOf(const QImage& image)
{
    Tone tone;
    double weight = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor colour = QColor::fromRgba(image.pixel(x, y));
            // An opaque pixel of lightness 0.2 and a half-transparent one of 0.8 average to (0.2 +
            // 0.4) / 1.5 = 0.4.
            const double alpha = colour.alphaF();
            tone.saturation += colour.hslSaturationF() * alpha;
            tone.lightness += colour.lightnessF() * alpha;
            weight += alpha;
        }
    // A wholly transparent picture has weight 0 and gives NaN; comparisons with NaN are false, so
    // the expectations on the tone fail.
    tone.saturation /= weight;
    tone.lightness /= weight;
    return tone;
}

TEST(IconPictures, LowPictureIsAPalerGreyerFormOfTheSameSymbol)
{
    int pairs = 0;
    for (std::size_t ordinal = 0; ordinal < icoCount; ++ordinal) {
        const std::string lowName = ico_filename(static_cast<TVJIcon>(ordinal));
        const auto suffix = lowName.rfind("_low.png");
        if (suffix == std::string::npos)
            continue;
        // In "icon_search_low.png" the suffix starts at 11, which gives "icon_search.png".
        const std::string baseName = lowName.substr(0, suffix) + ".png";
        SCOPED_TRACE(lowName);
        ++pairs;

        const QImage low(sourcePicture(lowName));
        const QImage base(sourcePicture(baseName));
        ASSERT_FALSE(base.isNull()) << "no picture " << baseName << " to go with it";
        // The loop below reads both pictures at the same coordinates, so their sizes must agree
        // first.
        ASSERT_EQ(low.size(), base.size());
        // The same outline...
        int differentShape = 0;
        for (int y = 0; y < low.height(); ++y)
            for (int x = 0; x < low.width(); ++x)
                differentShape += (qAlpha(low.pixel(x, y)) > 128) != (qAlpha(base.pixel(x, y)) > 128);
        // Up to 2 percent of the pixels may differ, rounded down: 46 of the 2304 in a 48 by 48
        // picture.
        EXPECT_LE(differentShape, low.width() * low.height() / 50);
        // ...in washed-out colours.
        const Tone lowTone = toneOf(low);
        const Tone baseTone = toneOf(base);
        // A base saturation of 0.5 requires less than 0.31. The added 0.01 lets a grey base pass,
        // since nothing is below 0.
        EXPECT_LT(lowTone.saturation, baseTone.saturation * 0.6 + 0.01);
        EXPECT_GT(lowTone.lightness, baseTone.lightness + 0.1);
    }
    // Without a fixed count the test would pass even if no "_low" name were found.
    EXPECT_EQ(pairs, 5);
}

} // namespace

#include "tools/certifica/screenPictures.h"

#include <QDateTime>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>

#include <cstring>

namespace certifica {

namespace {

constexpr int picturesPerStep = 40;
constexpr long long lookEveryMilliseconds = 40;

} // namespace

ScreenPictures::ScreenPictures(std::string folder, std::string prefix)
    : folder_(std::move(folder))
    , prefix_(std::move(prefix))
{
}

void ScreenPictures::look()
{
    const long long now = QDateTime::currentMSecsSinceEpoch();
    if (now - lastLook_ < lookEveryMilliseconds || files_.size() >= picturesPerStep)
        return;
    lastLook_ = now;
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QImage picture = screen->grabWindow(0).toImage().convertToFormat(QImage::Format_RGB32);
    const auto* bits = picture.constBits();
    const auto size = static_cast<size_t>(picture.sizeInBytes());
    if (picture.isNull() || (last_.size() == size && std::memcmp(last_.data(), bits, size) == 0))
        return;
    last_.assign(bits, bits + size);
    const std::string name = prefix_ + "-tela-" + std::to_string(files_.size() + 1) + ".png";
    if (picture.save(QString::fromStdString(folder_ + name), "PNG"))
        files_.push_back(name);
}

bool screenAvailable()
{
    return QGuiApplication::platformName() == QLatin1String("xcb") && QGuiApplication::primaryScreen();
}

} // namespace certifica

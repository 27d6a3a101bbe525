#include "platform/lcl/windowActivation.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWindow>
#include <qpa/qplatformnativeinterface.h>

namespace {

// On X, a request for the keyboard carries a time, and the server ignores a
// change of focus older than the last one. The time Qt would send is that
// of the last event the program saw, the cashier's key; a window manager
// that handed the keyboard elsewhere when a window went did so later, and
// would win. The display's current time, asked of the server, comes after
// that hand-over.
void stampWithTheDisplaysTime(QScreen& screen)
{
    QPlatformNativeInterface* native = QGuiApplication::platformNativeInterface();
    if (!native || QGuiApplication::platformName() != QLatin1String("xcb"))
        return;
    // Handed over as a function of another type, as the interface hands all
    // of its functions; by way of the type that stands for any function.
    using SetTime = void (*)(QScreen*, quint32);
    using AnyFunction = void (*)();
    const auto setTime = reinterpret_cast<SetTime>(
        reinterpret_cast<AnyFunction>(native->nativeResourceFunctionForScreen("setapptime")));
    const auto now
        = static_cast<quint32>(reinterpret_cast<quintptr>(native->nativeResourceForScreen("gettimestamp", &screen)));
    if (setTime && now)
        setTime(&screen, now);
}

} // namespace

void activateNow(QWindow& window)
{
    if (QScreen* screen = window.screen())
        stampWithTheDisplaysTime(*screen);
    window.requestActivate();
}

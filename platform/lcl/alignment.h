#pragma once

#include "platform/lcl/lclTypes.h"

#include <QMargins>
#include <QRect>

#include <vector>

// The window library's docking rule: within the parent's client area the
// top-aligned controls are stacked from the top, then the bottom-aligned
// from the bottom, the left- and right-aligned from the sides of what is
// left, and every client-aligned control fills the rest. Within one kind,
// controls are placed in creation order. A control's border spacing keeps
// that much room around it. Controls without alignment keep their bounds.
struct AlignedControl {
    TAlign align;
    QRect bounds; // current bounds: the kept height or width comes from here
    QMargins spacing;
};

std::vector<QRect> alignControls(const QRect& clientArea, const std::vector<AlignedControl>& controls);

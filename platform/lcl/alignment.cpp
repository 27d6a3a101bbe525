/*
 * Docking works on a result that starts as a copy of the current bounds, so unaligned controls
 * come out unchanged and each rectangle keeps the index of its control. Four edges describe the
 * room still free: a docked control is placed against one edge and moves it inward, which narrows
 * what is left for the controls placed later.
 */
#include "platform/lcl/alignment.h"

#include <algorithm>

std::vector<QRect> alignControls(const QRect& clientArea, const std::vector<AlignedControl>& controls)
{
    std::vector<QRect> placed;
    placed.reserve(controls.size());
    for (const AlignedControl& control : controls)
        placed.push_back(control.bounds);

    int left = clientArea.left();
    int top = clientArea.top();
    // The far edges are exclusive, one past the last pixel. QRect::right() gives left + width - 1,
    // and sizes taken as right - left would then come out one short.
    int right = clientArea.left() + clientArea.width();
    int bottom = clientArea.top() + clientArea.height();
    // Docked controls can use up more than the room there is, so that an edge passes its opposite;
    // the size is then 0 instead of negative.
    const auto clampedSize = [](int size) { return std::max(size, 0); };

    for (const TAlign kind : { alTop, alBottom, alLeft, alRight, alClient }) {
        for (size_t index = 0; index < controls.size(); ++index) {
            const AlignedControl& control = controls[index];
            if (control.align != kind)
                continue;
            const QMargins& space = control.spacing;
            const int width = clampedSize(right - left - space.left() - space.right());
            const int height = clampedSize(bottom - top - space.top() - space.bottom());
            QRect& rect = placed[index];
            switch (kind) {
            case alTop:
                // In an area of 100 by 80 at 0,0, a control 20 high with spacing 2 on all sides
                // gets y 2 and width 96, and top moves on to 24.
                rect = QRect(left + space.left(), top + space.top(), width, control.bounds.height());
                top += control.bounds.height() + space.top() + space.bottom();
                break;
            case alBottom:
                rect = QRect(left + space.left(), bottom - space.bottom() - control.bounds.height(), width,
                    control.bounds.height());
                bottom -= control.bounds.height() + space.top() + space.bottom();
                break;
            case alLeft:
                rect = QRect(left + space.left(), top + space.top(), control.bounds.width(), height);
                left += control.bounds.width() + space.left() + space.right();
                break;
            case alRight:
                rect = QRect(
                    right - space.right() - control.bounds.width(), top + space.top(), control.bounds.width(), height);
                right -= control.bounds.width() + space.left() + space.right();
                break;
            case alClient:
                // Several client-aligned controls share the same rest, one over the other.
                rect = QRect(left + space.left(), top + space.top(), width, height);
                break;
            case alNone:
                break;
            }
        }
    }
    return placed;
}

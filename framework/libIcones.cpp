/*
 * Turns a picture number into a file name by its position in a table and puts that picture on a
 * control. ico_load asks ico_filename for the name, looks for the file in the images folder and
 * hands the loaded picture over in the way the control's class requires. Nothing is kept between
 * calls: the file is read anew each time.
 */
#include "framework/libIcones.h"

#include "framework/fileIo.h"
#include "framework/libFiles.h"
#include "framework/liblog.h"
#include "platform/lcl/bcControls.h"
#include "platform/lcl/buttons.h"
#include "platform/lcl/extCtrls.h"

#include <filesystem>

#include <iterator>

namespace {

// In the order of TVJIcon.
constexpr const char* fileNames[] = {
    "msg_info.png",
    "msg_question.png",
    "msg_error.png",
    "msg_warning.png",
    "icon_search.png",
    "icon_search_low.png",
    "icon_add.png",
    "icon_add_low.png",
    "icon_edit.png",
    "icon_edit_low.png",
    "icon_delete.png",
    "icon_delete_low.png",
    "icon_action.png",
    "icon_action_low.png",
    "icon_alert.png",
    "icon_first.png",
    "icon_last.png",
    "icon_previous.png",
    "icon_next.png",
    "icon_zoomplus.png",
    "icon_zoomminus.png",
    "icon_print.png",
    "icon_2copies.png",
    "icon_mail.png",
    "icon_ok.png",
    "icon_cancel.png",
    "icon_save.png",
    "icon_close.png",
    "icon_erase.png",
    "icon_menuitem.png",
    "icon_wait.png",
    "icon_buy.png",
    "icon_finance.png",
    "icon_pay.png",
    "icon_propertie.png",
    "icon_edit_addtable.png",
    "icon_edit_addcol.png",
    "icon_edit_delcol.png",
    "icon_edit_addrow.png",
    "icon_edit_delrow.png",
    "icon_edit_hyperlink.png",
    "icon_edit_addimage.png",
    "icon_edit_textbox.png",
    "icon_edit_left.png",
    "icon_edit_center.png",
    "icon_edit_right.png",
    "icon_edit_justify.png",
    "icon_edit_bold.png",
    "icon_edit_italic.png",
    "icon_new.png",
    "icon_open.png",
    "icon_saveas.png",
    "icon_edit_copy.png",
    "icon_edit_cut.png",
    "icon_edit_paste.png",
    "icon_edit_selectall.png",
    "icon_edit_bullet.png",
    "icon_edit_paragraph.png",
    "icon_edit_font.png",
    "icon_edit_underline.png",
    "button_customer.png",
    "button_finance.png",
    "button_fiscal.png",
    "button_product.png",
    "button_sale.png",
    "button_statistic.png",
    "button_employee.png",
    "button_hollyday.png",
    "button_pointrecord.png",
    "button_bankhour.png",
    "button_propertie.png",
    "button_delivery.png",
    "button_service.png",
    "button_contract.png",
    "button_monthly.png",
    "button_visit.png",
    "button_freightage.png",
    "button_busline.png",
    "button_rent.png",
    "button_vehicle.png",
    "button_vehicleexpenses.png",
    "button_stock.png",
    "button_registerhour.png",
    "window_login_big.png",
    "window_noimage_big.png",
    "window_ponto.png",
    "window_statistic.png",
};

// Ties the table, the enumeration and the count together: the last member is 86, and 86 + 1 must
// equal both icoCount and the number of names. Adding a picture on one side only stops the build.
// Two swapped names would still pass, so the order needs care.
static_assert(std::size(fileNames) == icoCount && static_cast<std::size_t>(icWindowStatistic) + 1 == icoCount);

} // namespace

const char* ico_filename(TVJIcon icon)
{
    // A negative value becomes a very large unsigned number, so the one comparison below rejects
    // values under and over the range. The result is never null.
    const auto ordinal = static_cast<std::size_t>(icon);
    return ordinal < std::size(fileNames) ? fileNames[ordinal] : "";
}

void ico_load(QObject* control, TVJIcon icon, int glyphMargin)
{
    log_traced("libIcones", "ico_load", [&] {
        const std::string fileName = ico_filename(icon);
        if (fileName.empty())
            return;
        // The folder text already ends with a separator, so the name can be appended directly.
        const std::string path = file_imagesfolder() + fileName;
        std::error_code error;
        // The form with an error code does not throw for a path that cannot be examined; it gives
        // false, as for a missing file.
        if (!std::filesystem::is_regular_file(fsPath(path), error))
            return;
        TPicture picture;
        picture.LoadFromFile(path);
        // Each cast gives null for another class, and for a null control, so at most one branch
        // runs. The margin is used by the first two kinds only.
        if (auto* button = qobject_cast<TBCButton*>(control)) {
            button->setGlyph(picture.Pixmap());
            button->setGlyphMargin(glyphMargin);
        } else if (auto* focusButton = qobject_cast<TBCButtonFocus*>(control)) {
            focusButton->setGlyph(picture.Pixmap());
            focusButton->setGlyphMargin(glyphMargin);
        } else if (auto* image = qobject_cast<TImage*>(control)) {
            image->Picture().Assign(picture.Pixmap());
            // The picture was changed through its reference, so the image control is told about it
            // separately.
            image->pictureChanged();
        } else if (auto* speedButton = qobject_cast<TSpeedButton*>(control)) {
            speedButton->setGlyph(picture.Pixmap());
        } else if (auto* menuItem = qobject_cast<TMenuItem*>(control)) {
            menuItem->Bitmap = picture.Pixmap();
        } else if (auto* imageList = qobject_cast<TImageList*>(control)) {
            // Appends on each call, so loading the same picture twice adds two entries; the order
            // of calls sets the order in the list.
            imageList->Add(picture.Pixmap());
        }
    });
}

#pragma once

#include <cstddef>

// The catalogue of the pictures the windows show: message-box icons (msg_),
// button and toolbar glyphs (icon_; a "_low" picture is the subdued form of
// the same symbol), menu-button pictures (button_) and window pictures
// (window_). The pictures are PNG files of the Imagens folder, not resources
// of the program, so an installation can replace them without a rebuild.

// Ordinals are part of the catalogue: each member keeps its file for good.
// The fixed underlying type keeps any integer a valid value, so that a value
// from outside the catalogue can be told apart rather than be undefined.
enum TVJIcon : int {
    icMsgInfo,
    icMsgQuestion,
    icMsgError,
    icMsgWarning,
    icIconSearch,
    icIconSearchLow,
    icIconAdd,
    icIconAddLow,
    icIconEdit,
    icIconEditLow,
    icIconDelete,
    icIconDeleteLow,
    icIconAction,
    icIconActionLow,
    icIconAlert,
    icIconFirst,
    icIconLast,
    icIconPrevious,
    icIconNext,
    icIconZoomplus,
    icIconZoomminus,
    icIconPrint,
    icIcon2copies,
    icIconMail,
    icIconOk,
    icIconCancel,
    icIconSave,
    icIconClose,
    icIconErase,
    icIconMenuitem,
    icIconWait,
    icIconBuy,
    icIconFinance,
    icIconPay,
    icIconPropertie,
    icIconEditAddtable,
    icIconEditAddcol,
    icIconEditDelcol,
    icIconEditAddrow,
    icIconEditDelrow,
    icIconEditHyperlink,
    icIconEditAddimage,
    icIconEditTextbox,
    icIconEditLeft,
    icIconEditCenter,
    icIconEditRight,
    icIconEditJustify,
    icIconEditBold,
    icIconEditItalic,
    icIconNew,
    icIconOpen,
    icIconSaveas,
    icIconEditCopy,
    icIconEditCut,
    icIconEditPaste,
    icIconEditSelectall,
    icIconEditBullet,
    icIconEditParagraph,
    icIconEditFont,
    icIconEditUnderline,
    icButtonCustomer,
    icButtonFinance,
    icButtonFiscal,
    icButtonProduct,
    icButtonSale,
    icButtonStatistic,
    icButtonEmployee,
    icButtonHollyday,
    icButtonPointrecord,
    icButtonBankhour,
    icButtonPropertie,
    icButtonDelivery,
    icButtonService,
    icButtonContract,
    icButtonMonthly,
    icButtonVisit,
    icButtonFreightage,
    icButtonBusline,
    icButtonRent,
    icButtonVehicle,
    icButtonVehicleexpenses,
    icButtonStock,
    icButtonRegisterhour,
    icWindowLoginBig,
    icWindowNoimageBig,
    icWindowPonto,
    icWindowStatistic
};

// The members run from 0 to icoCount - 1.
inline constexpr std::size_t icoCount = 87;

// The picture's file name in the Imagens folder, e.g. "msg_info.png"; an
// empty text for a value outside the catalogue.
const char* ico_filename(TVJIcon icon);

class QObject;

// Puts the catalogue picture on the control in the way its kind shows
// pictures: the glyph of a button (with the glyph margin), the picture of an
// image, the bitmap of a menu entry, a new image of an image list; other
// kinds are left alone. A missing file changes nothing and is not reported.
void ico_load(QObject* control, TVJIcon icon, int glyphMargin);

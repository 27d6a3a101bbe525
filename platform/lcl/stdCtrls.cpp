/*
 * Builds the label, edit field, combo box, check box, radio button and memo on Qt widgets. The
 * label measures and paints itself; the others hold an inner Qt widget, which wrap() makes their
 * focus proxy and stretches over them, and which takes over their font and colours when these
 * change. Texts are converted between the program's UTF-8 and Qt's strings on the way in and out.
 * Signals of the inner widget call the handlers, so a change made by the program can reach
 * OnChange just as one made by the operator does.
 */
#include "platform/lcl/stdCtrls.h"

#include "platform/lcl/bgraPaint.h"
#include "platform/lcl/qtText.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QFocusEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProxyStyle>
#include <QRadioButton>
#include <QStyleFactory>
#include <QValidator>

namespace {

// The program's line breaks are CR LF; Qt paints LF.
QString displayText(const std::string& text)
{
    QString shown = toQString(text);
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return shown;
}

// Shows the characters of a password field as the field asks ("*"), not
// as the style would.
class PasswordCharacterStyle : public QProxyStyle {
public:
    // QProxyStyle takes ownership of the style it wraps, so it gets a new instance of the same
    // name rather than the application's own style object.
    PasswordCharacterStyle(char character)
        : QProxyStyle(QStyleFactory::create(QApplication::style()->name()))
        , character_(character)
    {
    }

    int styleHint(
        StyleHint hint, const QStyleOption* option, const QWidget* widget, QStyleHintReturn* returnData) const override
    {
        // The hint is the character's code: '*' is returned as 42.
        if (hint == SH_LineEdit_PasswordCharacter)
            return character_;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }

private:
    char character_;
};

// Changes the letters of a field's new text to its case and drops every
// character it does not take (none when the allowed set is empty): a key
// press and a paste or a drop come through here alike.
class CharacterFilter : public QValidator {
public:
    CharacterFilter(QString allowed, TEditCharCase charCase, QObject* parent)
        : QValidator(parent)
        , allowed_(std::move(allowed))
        , charCase_(charCase)
    {
    }

    // Rewrites the input in place. With digits allowed, "1a2" with the caret at 3 becomes "12"
    // with the caret at 2, because only kept characters before the caret are counted.
    State validate(QString& input, int& position) const override
    {
        QString kept;
        int keptBeforeCaret = 0;
        for (qsizetype index = 0; index < input.size(); ++index) {
            QChar character = input[index];
            // The case is changed before the allowed set is consulted, so with upper case and
            // "ABC" allowed, a typed "b" is kept as "B".
            if (charCase_ == ecUppercase)
                character = character.toUpper();
            else if (charCase_ == ecLowerCase)
                character = character.toLower();
            if (!allowed_.isEmpty() && !allowed_.contains(character))
                continue;
            kept += character;
            if (index < position)
                ++keptBeforeCaret;
        }
        input = kept;
        position = keptBeforeCaret;
        // The text has already been corrected, so it is accepted; answering Invalid would make the
        // field reject the whole edit, including the good characters of a paste.
        return Acceptable;
    }

private:
    QString allowed_;
    TEditCharCase charCase_;
};

void colorInner(QWidget* inner, TColor background, TColor text)
{
    QPalette palette = inner->palette();
    const QColor base = toQColor(background);
    const QColor ink = toQColor(text);
    // Roles without a colour of their own are set back to the application's palette for this kind
    // of widget, so returning to a default colour undoes an earlier one.
    const QPalette standard = QApplication::palette(inner);
    palette.setColor(QPalette::Base, base.isValid() ? base : standard.color(QPalette::Base));
    palette.setColor(QPalette::Window, base.isValid() ? base : standard.color(QPalette::Window));
    palette.setColor(QPalette::Button, base.isValid() ? base : standard.color(QPalette::Button));
    palette.setColor(QPalette::Text, ink.isValid() ? ink : standard.color(QPalette::Text));
    palette.setColor(QPalette::WindowText, ink.isValid() ? ink : standard.color(QPalette::WindowText));
    palette.setColor(QPalette::ButtonText, ink.isValid() ? ink : standard.color(QPalette::ButtonText));
    inner->setPalette(palette);
    inner->setAutoFillBackground(base.isValid());
}

// The box of a check box or a radio button keeps the system's field colours
// (a white box with a dark tick) whatever the control's colours are, as
// the classic look of such boxes has it: on a dark window the box still
// shows where to click.
void keepIndicatorColors(QWidget* inner)
{
    // Has to run after colorInner(), which sets the same Base and Text roles to the control's
    // colours.
    QPalette palette = inner->palette();
    const QPalette standard = QApplication::palette(inner);
    palette.setColor(QPalette::Base, standard.color(QPalette::Base));
    palette.setColor(QPalette::Text, standard.color(QPalette::Text));
    inner->setPalette(palette);
}

// How far a label's halo reaches beyond its letters: enough to keep a
// whole band of calm colour around each stroke over a busy picture.
constexpr int haloSpread = 3;

// A style that paints widgets in their palette's colours, whatever style the
// system gives the program. Made once, freed with the application.
QStyle* paletteStyle()
{
    // Created at the first call, which therefore needs the application object to exist. If the
    // program already runs in Fusion, that style is shared instead of making a second one.
    static QStyle* const style = [] {
        const QString fusion = QStringLiteral("Fusion");
        if (QApplication::style()->name().compare(fusion, Qt::CaseInsensitive) == 0)
            return QApplication::style();
        QStyle* made = QStyleFactory::create(fusion);
        made->setParent(qApp);
        return made;
    }();
    return style;
}

} // namespace

TLabel::TLabel(TWinControl* parent)
    : TControl(parent)
{
    setFocusPolicy(Qt::NoFocus);
    resize(65, 17);
    setAutoSize(true);
}

void TLabel::setAlignment(TAlignment alignment)
{
    alignment_ = alignment;
    update();
}

void TLabel::setLayout(TTextLayout layout)
{
    layout_ = layout;
    update();
}

void TLabel::setWordWrap(bool wrap)
{
    wordWrap_ = wrap;
    // Wrapping changes the space the text needs, so the size is settled before the repaint.
    AdjustSize();
    update();
}

void TLabel::setTransparent(bool transparent)
{
    transparent_ = transparent;
    update();
}

// Used for measuring wrapped text as well as for painting, so that the lines break at the same
// places in both.
int TLabel::textFlags() const
{
    int flags = 0;
    switch (alignment_) {
    case taLeftJustify:
        flags |= Qt::AlignLeft;
        break;
    case taRightJustify:
        flags |= Qt::AlignRight;
        break;
    case taCenter:
        flags |= Qt::AlignHCenter;
        break;
    }
    switch (layout_) {
    case tlTop:
        flags |= Qt::AlignTop;
        break;
    case tlCenter:
        flags |= Qt::AlignVCenter;
        break;
    case tlBottom:
        flags |= Qt::AlignBottom;
        break;
    }
    if (wordWrap_)
        flags |= Qt::TextWordWrap;
    return flags;
}

void TLabel::setShadow(TColor color, int radius)
{
    shadowColor_ = color;
    shadowRadius_ = radius;
    update();
}

QSize TLabel::preferredSize() const
{
    const QFontMetrics metrics(font());
    const QString text = displayText(Caption());
    if (wordWrap_) {
        // A wrapped label keeps its width and only its height follows the text. The 100000 is
        // merely a height large enough not to limit the measurement.
        const int available = std::max(width(), 1);
        const QRect needed = metrics.boundingRect(QRect(0, 0, available, 100000), textFlags(), text);
        return QSize(width(), std::max(needed.height(), metrics.height()));
    }
    // Line breaks in the caption count here, giving the widest line and the height of all lines.
    // An empty caption still gets one line's height and a width of 1.
    const QSize needed = metrics.size(0, text);
    return QSize(std::max(needed.width(), 1), std::max(needed.height(), metrics.height()));
}

void TLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (!transparent_ && toQColor(Color()).isValid())
        painter.fillRect(rect(), toQColor(Color()));
    // The halo is painted over the background and under the letters; drawn later it would cover
    // them.
    if (toQColor(shadowColor_).isValid())
        bcPaintTextShadow(painter, rect(), displayText(Caption()), textFlags(), font(), toQColor(shadowColor_),
            QPoint(), shadowRadius_, haloSpread);
    painter.setPen(textColor());
    painter.setFont(font());
    painter.drawText(rect(), textFlags(), displayText(Caption()));
}

void TLabel::mouseReleaseEvent(QMouseEvent* event)
{
    TControl::mouseReleaseEvent(event);
    // A press that is dragged off the label and released outside it is not a click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && OnClick)
        OnClick(this);
}

void TLabel::resizeEvent(QResizeEvent* event)
{
    TControl::resizeEvent(event);
    // The height of wrapped text depends on the width just given. preferredSize() returns that
    // width unchanged, so the adjustment does not ask for yet another width.
    if (wordWrap_)
        AdjustSize();
}

TWrappedControl::TWrappedControl(TWinControl* parent)
    : TWinControl(parent)
{
}

// Called from the constructors of the derived controls with a widget that is already their child.
// Until then inner_ is unset, which is why the other methods test it.
void TWrappedControl::wrap(QWidget* inner)
{
    inner_ = inner;
    setFocusProxy(inner);
    inner->setFocusPolicy(Qt::StrongFocus);
    inner->setGeometry(rect());
    setFocusPolicy(Qt::StrongFocus);
}

void TWrappedControl::SwitchOffVisualStyle()
{
    // One style object serves all controls treated this way, since setStyle() does not take
    // ownership of it.
    if (inner_ && inner_->style() != paletteStyle())
        inner_->setStyle(paletteStyle());
}

void TWrappedControl::colorChanged()
{
    // The background is the control's own colour, but the text colour is kept in its font.
    if (inner_)
        colorInner(inner_, Color(), Font()->Color());
}

void TWrappedControl::fontChanged()
{
    TWinControl::fontChanged();
    if (inner_)
        inner_->setFont(font());
    // A font change may be a change of its colour, so the palette is renewed as well.
    colorChanged();
}

void TWrappedControl::resizeEvent(QResizeEvent* event)
{
    TWinControl::resizeEvent(event);
    if (inner_)
        inner_->setGeometry(rect());
}

TEdit::TEdit(TWinControl* parent)
    : TWrappedControl(parent)
    , edit_(new QLineEdit(this))
{
    wrap(edit_);
    resize(80, edit_->sizeHint().height());
    // textChanged is also emitted when the program sets a different text, so OnChange runs for
    // setText() too.
    connect(edit_, &QLineEdit::textChanged, this, [this] {
        if (OnChange)
            OnChange(this);
    });
    // Without the filter on the inner field, eventFilter() would not see its focus events, as the
    // focus goes to the proxy and not to this control.
    edit_->installEventFilter(this);
}

bool TEdit::eventFilter(QObject* watched, QEvent* event)
{
    // The text is selected when the field is entered, as the window library
    // this layer follows does: by the keyboard, by the program, or as the
    // window's first field. It runs before the field's own focus handling,
    // which keeps a selection for every reason but a click. Not selected:
    // a click (the caret goes where it lands), the focus coming back from
    // the field's context menu (a paste goes where the caret was), a window
    // activated again with this field still its focus, and a caret the
    // program placed while the window was not yet active.
    if (watched == edit_ && event->type() == QEvent::FocusOut) {
        // Leaving because the window was deactivated or a popup opened means that the field is
        // still its window's focus; leaving for another control does not.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        keepsWindowFocus_ = reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason;
    } else if (watched == edit_ && event->type() == QEvent::FocusIn) {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        // Switching to another program and back finds keepsWindowFocus_ set and leaves the
        // selection alone. In a window opened for the first time both flags are false, so its
        // first field is selected.
        const bool returning = reason == Qt::ActiveWindowFocusReason && (keepsWindowFocus_ || caretPlaced_);
        if (autoSelect_ && reason != Qt::MouseFocusReason && reason != Qt::PopupFocusReason && !returning)
            edit_->selectAll();
        // Both flags hold for one entry only; kept longer, they would stop the selection at a
        // later, unrelated return.
        keepsWindowFocus_ = false;
        caretPlaced_ = false;
    }
    // The event is passed on, so the field still does its own focus handling afterwards.
    return TWrappedControl::eventFilter(watched, event);
}

std::string TEdit::Text() const
{
    return toStdString(edit_->text());
}

void TEdit::setText(const std::string& text)
{
    edit_->setText(toQString(text));
}

void TEdit::setNumbersOnly(bool numbersOnly)
{
    numbersOnly_ = numbersOnly;
    updateCharacterFilter();
}

void TEdit::setAllowedCharacters(const std::string& characters)
{
    allowedCharacters_ = toQString(characters);
    updateCharacterFilter();
}

void TEdit::setCharCase(TEditCharCase charCase)
{
    charCase_ = charCase;
    updateCharacterFilter();
}

void TEdit::updateCharacterFilter()
{
    QString allowed = allowedCharacters_;
    // Both restrictions together leave the digits that are also in the allowed set: "0123.,-" is
    // cut down to "0123".
    if (numbersOnly_) {
        const QString digits = QStringLiteral("0123456789");
        if (allowed.isEmpty())
            allowed = digits;
        else
            allowed.removeIf([&](QChar character) { return !digits.contains(character); });
    }
    const bool filtered = numbersOnly_ || !allowedCharacters_.isEmpty() || charCase_ != ecNormal;
    // A line edit holds a single validator, so one filter is built from all three settings
    // whenever any of them changes. With no restriction the field runs without one.
    edit_->setValidator(filtered ? new CharacterFilter(allowed, charCase_, edit_) : nullptr);
}

void TEdit::setPasswordChar(char character)
{
    passwordChar_ = character;
    // Character 0 means that the text is shown in the clear.
    if (character == 0) {
        edit_->setEchoMode(QLineEdit::Normal);
        return;
    }
    auto* style = new PasswordCharacterStyle(character);
    // setStyle() does not take ownership, so the field is made the parent and frees the style with
    // itself.
    style->setParent(edit_);
    edit_->setStyle(style);
    edit_->setEchoMode(QLineEdit::Password);
}

bool TEdit::ReadOnly() const
{
    return edit_->isReadOnly();
}

void TEdit::setReadOnly(bool readOnly)
{
    edit_->setReadOnly(readOnly);
}

int TEdit::MaxLength() const
{
    // 32767 is the line edit's own default limit and stands for "no limit", which the program
    // knows as 0.
    return edit_->maxLength() == 32767 ? 0 : edit_->maxLength();
}

void TEdit::setMaxLength(int length)
{
    // Zero and negative lengths lift the limit; MaxLength() then reads back as 0.
    edit_->setMaxLength(length > 0 ? length : 32767);
}

int TEdit::SelStart() const
{
    return edit_->cursorPosition();
}

void TEdit::setSelStart(int position)
{
    edit_->setCursorPosition(position);
    // The field is its window's focus but hears of it only when the window
    // is activated: the caret placed now must stand then.
    if (window()->focusWidget() == edit_ && !edit_->hasFocus())
        caretPlaced_ = true;
}

QSize TEdit::preferredSize() const
{
    return QSize(width(), edit_->sizeHint().height());
}

QString TEdit::textQ() const
{
    return edit_->text();
}

void TEdit::setTextQ(const QString& text)
{
    edit_->setText(text);
}

TComboBox::TComboBox(TWinControl* parent)
    : TWrappedControl(parent)
    , combo_(new QComboBox(this))
{
    combo_->setEditable(true);
    // By default Qt adds a typed text to the list when Enter is pressed; the items here come from
    // the program alone.
    combo_->setInsertPolicy(QComboBox::NoInsert);
    wrap(combo_);
    resize(100, combo_->sizeHint().height());
    const auto changed = [this] {
        if (OnChange)
            OnChange(this);
    };
    // The index reports picks from a fixed list, the edit text what is typed. Picking an item in
    // the editable style can raise both, so OnChange may run more than once for one action.
    connect(combo_, &QComboBox::currentIndexChanged, this, changed);
    connect(combo_, &QComboBox::editTextChanged, this, changed);
}

std::vector<std::string> TComboBox::Items() const
{
    std::vector<std::string> items;
    for (int index = 0; index < combo_->count(); ++index)
        items.push_back(toStdString(combo_->itemText(index)));
    return items;
}

void TComboBox::setItemsText(const std::string& lines)
{
    std::vector<std::string> items;
    QString text = toQString(lines);
    // CR LF has to be replaced before the lone CR, or each pair would turn into two breaks with an
    // empty item between them.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    // "a\r\nb\r\n" splits into "a", "b" and an empty text, of which the last is dropped. An empty
    // input splits into one empty text and so gives no items.
    QStringList split = text.split(QLatin1Char('\n'));
    // A final line break ends the last item rather than adding an empty one.
    if (!split.isEmpty() && split.last().isEmpty())
        split.removeLast();
    for (const QString& item : split)
        items.push_back(toStdString(item));
    setItems(items);
}

void TComboBox::setItems(const std::vector<std::string>& items)
{
    // Saved because clear() also empties the edit field; what the operator typed survives a new
    // list.
    const QString text = combo_->currentText();
    combo_->clear();
    for (const std::string& item : items)
        combo_->addItem(toQString(item));
    // Qt makes the first item added to an empty, non-editable box current by itself; this returns
    // it to no selection.
    combo_->setCurrentIndex(-1);
    if (combo_->isEditable())
        combo_->setEditText(text);
}

int TComboBox::IndexOf(const std::string& item) const
{
    return combo_->findText(toQString(item), Qt::MatchExactly | Qt::MatchCaseSensitive);
}

int TComboBox::ItemIndex() const
{
    return combo_->currentIndex();
}

void TComboBox::setItemIndex(int index)
{
    // An index outside the list, such as 5 with three items, selects nothing.
    combo_->setCurrentIndex(index >= 0 && index < combo_->count() ? index : -1);
    // If the index is already -1, Qt sees no change and would leave a typed text standing, so it
    // is cleared explicitly.
    if (index < 0 && combo_->isEditable())
        combo_->setEditText(QString());
}

std::string TComboBox::Text() const
{
    return toStdString(combo_->currentText());
}

void TComboBox::setText(const std::string& text)
{
    // A fixed list can only show one of its items: a text that is not among them, compared with
    // case, gives index -1 and clears the selection.
    if (combo_->isEditable())
        combo_->setEditText(toQString(text));
    else
        setItemIndex(IndexOf(text));
}

void TComboBox::setStyle(TComboBoxStyle style)
{
    style_ = style;
    const int index = combo_->currentIndex();
    combo_->setEditable(style == csDropDown);
    if (combo_->isEditable())
        combo_->setInsertPolicy(QComboBox::NoInsert);
    combo_->setCurrentIndex(index);
    // Making the box editable creates a new line edit with Qt's default completer, so the wanted
    // setting is applied again.
    setAutoComplete(autoComplete_);
}

void TComboBox::setAutoComplete(bool autoComplete)
{
    // Remembered even for a fixed list, which has no line edit to complete in; setStyle() applies
    // it once the box becomes editable.
    autoComplete_ = autoComplete;
    if (!combo_->isEditable())
        return;
    if (!autoComplete) {
        combo_->setCompleter(nullptr);
    } else if (!combo_->completer()) {
        auto* completer = new QCompleter(combo_->model(), combo_);
        completer->setCompletionMode(QCompleter::InlineCompletion);
        combo_->setCompleter(completer);
    }
}

void TComboBox::setReadOnly(bool readOnly)
{
    readOnly_ = readOnly;
    // The line edit exists only in the editable style; otherwise the wish is just recorded.
    if (combo_->lineEdit())
        combo_->lineEdit()->setReadOnly(readOnly);
}

QSize TComboBox::preferredSize() const
{
    return QSize(width(), combo_->sizeHint().height());
}

QString TComboBox::textQ() const
{
    return combo_->currentText();
}

void TComboBox::setTextQ(const QString& text)
{
    setText(toStdString(text));
}

TCheckBox::TCheckBox(TWinControl* parent)
    : TWrappedControl(parent)
    , box_(new QCheckBox(this))
{
    wrap(box_);
    resize(90, box_->sizeHint().height());
    // toggled reports changes of state from the operator and from setChecked() alike, and stays
    // silent when the state is set to what it already is. OnChange runs before OnClick.
    connect(box_, &QCheckBox::toggled, this, [this] {
        if (OnChange)
            OnChange(this);
        if (OnClick)
            OnClick(this);
    });
}

bool TCheckBox::Checked() const
{
    return box_->isChecked();
}

void TCheckBox::setChecked(bool checked)
{
    box_->setChecked(checked);
}

QSize TCheckBox::preferredSize() const
{
    return QSize(width(), box_->sizeHint().height());
}

void TCheckBox::captionChanged()
{
    box_->setText(displayText(Caption()));
}

void TCheckBox::colorChanged()
{
    // The general colouring comes first, as it would overwrite the indicator's colours if it ran
    // last.
    TWrappedControl::colorChanged();
    keepIndicatorColors(box_);
}

TRadioButton::TRadioButton(TWinControl* parent)
    : TWrappedControl(parent)
    , button_(new QRadioButton(this))
{
    wrap(button_);
    resize(90, button_->sizeHint().height());
    // Runs when the button goes off as well as when it goes on, so a handler has to ask Checked()
    // which it was.
    connect(button_, &QRadioButton::toggled, this, [this] {
        if (OnChange)
            OnChange(this);
    });
}

bool TRadioButton::Checked() const
{
    return button_->isChecked();
}

void TRadioButton::setChecked(bool checked)
{
    button_->setChecked(checked);
}

QSize TRadioButton::preferredSize() const
{
    return QSize(width(), button_->sizeHint().height());
}

void TRadioButton::captionChanged()
{
    button_->setText(displayText(Caption()));
}

void TRadioButton::colorChanged()
{
    TWrappedControl::colorChanged();
    keepIndicatorColors(button_);
}

TMemo::TMemo(TWinControl* parent)
    : TWrappedControl(parent)
    , edit_(new QPlainTextEdit(this))
{
    wrap(edit_);
    // Tab moves on to the next control, as in the other fields, instead of entering a tab
    // character.
    edit_->setTabChangesFocus(true);
    resize(150, 90);
    connect(edit_, &QPlainTextEdit::textChanged, this, [this] {
        if (OnChange)
            OnChange(this);
    });
}

std::string TMemo::Text() const
{
    QString text = edit_->toPlainText();
    // The editor separates lines with LF alone; "a\nb" goes back to the program as "a\r\nb", the
    // reverse of what displayText() does in setText().
    text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return toStdString(text);
}

void TMemo::setText(const std::string& text)
{
    edit_->setPlainText(displayText(text));
}

std::vector<std::string> TMemo::Lines() const
{
    std::vector<std::string> lines;
    // Empty lines are kept, also at the end: an empty memo gives one empty line, and a text with a
    // final break gives an empty last one, unlike the items of a combo box.
    for (const QString& line : edit_->toPlainText().split(QLatin1Char('\n')))
        lines.push_back(toStdString(line));
    return lines;
}

bool TMemo::ReadOnly() const
{
    return edit_->isReadOnly();
}

void TMemo::setReadOnly(bool readOnly)
{
    edit_->setReadOnly(readOnly);
}

bool TMemo::WordWrap() const
{
    return edit_->lineWrapMode() != QPlainTextEdit::NoWrap;
}

void TMemo::setWordWrap(bool wrap)
{
    edit_->setLineWrapMode(wrap ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
}

QString TMemo::textQ() const
{
    // Goes through Text(), so the property carries CR LF breaks like the program's own texts.
    return toQString(Text());
}

void TMemo::setTextQ(const QString& text)
{
    setText(toStdString(text));
}

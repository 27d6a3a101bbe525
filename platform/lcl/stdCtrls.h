#pragma once

#include "platform/lcl/controls.h"

#include <string>
#include <vector>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;

// A text on the window, painted by itself; it never takes the focus.
class TLabel : public TControl {
    Q_OBJECT
    Q_PROPERTY(int Alignment READ alignmentValue WRITE setAlignmentValue)
    Q_PROPERTY(int Layout READ layoutValue WRITE setLayoutValue)
    Q_PROPERTY(bool WordWrap READ WordWrap WRITE setWordWrap)
    Q_PROPERTY(bool Transparent READ Transparent WRITE setTransparent)

public:
    explicit TLabel(TWinControl* parent);

    TAlignment Alignment() const { return alignment_; }
    void setAlignment(TAlignment alignment);
    TTextLayout Layout() const { return layout_; }
    void setLayout(TTextLayout layout);
    bool WordWrap() const { return wordWrap_; }
    void setWordWrap(bool wrap);
    bool Transparent() const { return transparent_; }
    void setTransparent(bool transparent);
    // A halo of the colour around the text: the text grown by three pixels
    // and softened over about the radius, behind it. It keeps the text
    // readable over a picture. clNone: no shadow.
    TColor ShadowColor() const { return shadowColor_; }
    int ShadowRadius() const { return shadowRadius_; }
    void setShadow(TColor color, int radius);

    QSize preferredSize() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    int textFlags() const;
    int alignmentValue() const { return alignment_; }
    void setAlignmentValue(int value) { setAlignment(static_cast<TAlignment>(value)); }
    int layoutValue() const { return layout_; }
    void setLayoutValue(int value) { setLayout(static_cast<TTextLayout>(value)); }

    TAlignment alignment_ = taLeftJustify;
    TTextLayout layout_ = tlTop;
    bool wordWrap_ = false;
    bool transparent_ = true;
    TColor shadowColor_ = clNone;
    int shadowRadius_ = 0;
};

// A windowed control made of one Qt widget that fills it, takes its focus
// and wears its colour and font.
class TWrappedControl : public TWinControl {
    Q_OBJECT

public:
    explicit TWrappedControl(TWinControl* parent);

    // Lets the control show its own colours where the system's style would
    // paint it in the style's, as switching off a window's visual style does.
    void SwitchOffVisualStyle();

protected:
    // Called once by the constructor of the control, with the widget made.
    void wrap(QWidget* inner);
    void colorChanged() override;
    void fontChanged() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* inner_ = nullptr;
};

// How a field changes the letters that come in.
enum TEditCharCase { ecNormal, ecUppercase, ecLowerCase };

// A one-line text field.
class TEdit : public TWrappedControl {
    Q_OBJECT
    Q_PROPERTY(QString Text READ textQ WRITE setTextQ)
    Q_PROPERTY(bool NumbersOnly READ NumbersOnly WRITE setNumbersOnly)
    Q_PROPERTY(bool ReadOnly READ ReadOnly WRITE setReadOnly)
    Q_PROPERTY(int MaxLength READ MaxLength WRITE setMaxLength)
    Q_PROPERTY(bool AutoSelect READ AutoSelect WRITE setAutoSelect)

public:
    explicit TEdit(TWinControl* parent);

    std::string Text() const;
    void setText(const std::string& text);
    std::string Caption() const override { return Text(); }
    void setCaption(const std::string& caption) override { setText(caption); }
    bool NumbersOnly() const { return numbersOnly_; }
    void setNumbersOnly(bool numbersOnly);
    // The characters the field takes, as UTF-8 (empty: any). The others are
    // dropped from whatever comes in, typed or pasted alike.
    void setAllowedCharacters(const std::string& characters);
    TEditCharCase CharCase() const { return charCase_; }
    void setCharCase(TEditCharCase charCase);
    // 0 shows the text; any other character hides it behind that character.
    char PasswordChar() const { return passwordChar_; }
    void setPasswordChar(char character);
    bool ReadOnly() const;
    void setReadOnly(bool readOnly);
    int MaxLength() const;
    void setMaxLength(int length);
    // Caret position in characters.
    int SelStart() const;
    void setSelStart(int position);
    // On by default: the whole text is selected when the field is entered
    // by the keyboard or from the program, so that typing replaces a value
    // the field opened with. A click keeps the caret where it lands.
    bool AutoSelect() const { return autoSelect_; }
    void setAutoSelect(bool autoSelect) { autoSelect_ = autoSelect; }

    QSize preferredSize() const override;
    QLineEdit* lineEdit() const { return edit_; }

    TNotifyEvent OnChange;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QString textQ() const;
    void setTextQ(const QString& text);
    void updateCharacterFilter();

    QLineEdit* edit_;
    bool numbersOnly_ = false;
    QString allowedCharacters_;
    TEditCharCase charCase_ = ecNormal;
    char passwordChar_ = 0;
    bool autoSelect_ = true;
    // Focus bookkeeping for AutoSelect (see eventFilter).
    bool keepsWindowFocus_ = false;
    bool caretPlaced_ = false;
};

// A drop-down list, with or without a field for free text.
class TComboBox : public TWrappedControl {
    Q_OBJECT
    Q_PROPERTY(QString Text READ textQ WRITE setTextQ)
    Q_PROPERTY(int ItemIndex READ ItemIndex WRITE setItemIndex)
    Q_PROPERTY(int Style READ styleValue WRITE setStyleValue)
    Q_PROPERTY(bool AutoComplete READ AutoComplete WRITE setAutoComplete)
    Q_PROPERTY(bool ReadOnly READ ReadOnly WRITE setReadOnly)

public:
    explicit TComboBox(TWinControl* parent);

    std::vector<std::string> Items() const;
    // One item per line.
    void setItemsText(const std::string& lines);
    void setItems(const std::vector<std::string>& items);
    int IndexOf(const std::string& item) const;
    int ItemIndex() const;
    void setItemIndex(int index);
    std::string Text() const;
    void setText(const std::string& text);
    std::string Caption() const override { return Text(); }
    TComboBoxStyle Style() const { return style_; }
    void setStyle(TComboBoxStyle style);
    bool AutoComplete() const { return autoComplete_; }
    void setAutoComplete(bool autoComplete);
    bool ReadOnly() const { return readOnly_; }
    void setReadOnly(bool readOnly);

    QSize preferredSize() const override;
    QComboBox* comboBox() const { return combo_; }

    TNotifyEvent OnChange;

private:
    QString textQ() const;
    void setTextQ(const QString& text);
    int styleValue() const { return style_; }
    void setStyleValue(int style) { setStyle(static_cast<TComboBoxStyle>(style)); }

    QComboBox* combo_;
    TComboBoxStyle style_ = csDropDown;
    bool autoComplete_ = true;
    bool readOnly_ = false;
};

// A box that can be ticked, with its caption beside it.
class TCheckBox : public TWrappedControl {
    Q_OBJECT
    Q_PROPERTY(bool Checked READ Checked WRITE setChecked)

public:
    explicit TCheckBox(TWinControl* parent);

    bool Checked() const;
    void setChecked(bool checked);
    QSize preferredSize() const override;
    QCheckBox* checkBox() const { return box_; }

    TNotifyEvent OnChange;

protected:
    void captionChanged() override;
    void colorChanged() override;

private:
    QCheckBox* box_;
};

// One choice of a group, with its caption beside it.
class TRadioButton : public TWrappedControl {
    Q_OBJECT
    Q_PROPERTY(bool Checked READ Checked WRITE setChecked)

public:
    explicit TRadioButton(TWinControl* parent);

    bool Checked() const;
    void setChecked(bool checked);
    QSize preferredSize() const override;

    TNotifyEvent OnChange;

protected:
    void captionChanged() override;
    void colorChanged() override;

private:
    QRadioButton* button_;
};

// A text of several lines.
class TMemo : public TWrappedControl {
    Q_OBJECT
    Q_PROPERTY(QString Text READ textQ WRITE setTextQ)
    Q_PROPERTY(bool ReadOnly READ ReadOnly WRITE setReadOnly)
    Q_PROPERTY(bool WordWrap READ WordWrap WRITE setWordWrap)

public:
    explicit TMemo(TWinControl* parent);

    // All lines, joined with line breaks.
    std::string Text() const;
    void setText(const std::string& text);
    std::vector<std::string> Lines() const;
    bool ReadOnly() const;
    void setReadOnly(bool readOnly);
    bool WordWrap() const;
    void setWordWrap(bool wrap);

    QPlainTextEdit* textEdit() const { return edit_; }

    TNotifyEvent OnChange;

private:
    QString textQ() const;
    void setTextQ(const QString& text);

    QPlainTextEdit* edit_;
};

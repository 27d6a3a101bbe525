/*
 * Evaluates a formula while reading it, with no tree in between, and separately turns numbers into
 * text by a mask. Reading descends from sums through products and signs to single operands, and a
 * parenthesis climbs back to sums, so the depth of the calls gives the precedence. The levels
 * share one position in the text, which moves only forward. Unreadable input, a division by zero
 * or a text where a number is needed throws std::invalid_argument.
 */
#include "platform/report/formula.h"

#include <QLocale>

#include <cmath>
#include <stdexcept>

namespace platform::report {
namespace {

class FormulaReader {
public:
    FormulaReader(const QString& text, const DataSource* source)
        : text_(text)
        , source_(source)
    {
    }

    QVariant read()
    {
        // One sum must use up the whole text: "1 2" yields 1, stops at the 2 and fails with
        // position 3.
        QVariant value = sum();
        skipSpaces();
        if (position_ < text_.size())
            fail();
        return value;
    }

private:
    // Folds from left to right as it reads, so 10 - 4 - 3 is (10 - 4) - 3 = 3.
    QVariant sum()
    {
        QVariant value = product();
        for (;;) {
            const QChar symbol = next();
            if (symbol != u'+' && symbol != u'-')
                return value;
            ++position_;
            const QVariant right = product();
            // One text operand is enough to join, decided anew at each +: 1 + 2 + 'a' gives "3a",
            // but 'a' + 1 + 2 gives "a12".
            if (symbol == u'+' && (isText(value) || isText(right)))
                value = value.toString() + right.toString();
            else
                value = symbol == u'+' ? number(value) + number(right) : number(value) - number(right);
        }
    }

    QVariant product()
    {
        QVariant value = unary();
        for (;;) {
            const QChar symbol = next();
            if (symbol != u'*' && symbol != u'/')
                return value;
            ++position_;
            const double right = number(unary());
            if (symbol == u'/' && right == 0)
                throw std::invalid_argument("Divisão por zero na fórmula \"" + text_.toStdString() + "\"");
            value = symbol == u'*' ? number(value) * right : number(value) / right;
        }
    }

    // Calls itself, so signs may repeat, and a sign turns its operand into a number: '5' + 1 joins
    // to "51", while +'5' + 1 adds to 6.
    QVariant unary()
    {
        if (next() == u'-') {
            ++position_;
            return -number(unary());
        }
        if (next() == u'+') {
            ++position_;
            return number(unary());
        }
        return primary();
    }

    QVariant primary()
    {
        const QChar symbol = next();
        if (symbol == u'(') {
            ++position_;
            QVariant value = sum();
            if (next() != u')')
                fail();
            ++position_;
            return value;
        }
        if (symbol == u'\'') {
            // The next quote ends the text, there is no escape. If none follows, the position
            // still stands at the opening quote for the message.
            const qsizetype end = text_.indexOf(u'\'', position_ + 1);
            if (end < 0)
                fail();
            const QString literal = text_.mid(position_ + 1, end - position_ - 1);
            position_ = end + 1;
            return literal;
        }
        if (symbol.isDigit() || symbol == u'.') {
            const qsizetype start = position_;
            while (position_ < text_.size() && (text_[position_].isDigit() || text_[position_] == u'.'))
                ++position_;
            bool valid = false;
            const double value = text_.mid(start, position_ - start).toDouble(&valid);
            if (!valid)
                fail();
            return value;
        }
        if (symbol.isLetter() || symbol == u'_') {
            const qsizetype start = position_;
            while (position_ < text_.size() && (text_[position_].isLetterOrNumber() || text_[position_] == u'_'))
                ++position_;
            const QString name = text_.mid(start, position_ - start);
            if (!source_)
                throw std::invalid_argument("Campo \"" + name.toStdString() + "\" sem fonte de dados");
            // A field the source does not give becomes an invalid value: zero in arithmetic, empty
            // when joined to a text.
            return source_->field(name).value_or(QVariant());
        }
        fail();
    }

    static bool isText(const QVariant& value) { return value.typeId() == QMetaType::QString; }

    static double number(const QVariant& value)
    {
        if (!value.isValid())
            return 0;
        bool valid = false;
        const double result = value.toDouble(&valid);
        if (!valid)
            throw std::invalid_argument("Valor não numérico na fórmula: \"" + value.toString().toStdString() + "\"");
        return result;
    }

    // Peeks past spaces without taking the symbol; the method that accepts it moves position_ on.
    // A null character means the end.
    QChar next()
    {
        skipSpaces();
        return position_ < text_.size() ? text_[position_] : QChar();
    }

    void skipSpaces()
    {
        while (position_ < text_.size() && text_[position_].isSpace())
            ++position_;
    }

    [[noreturn]] void fail()
    {
        throw std::invalid_argument(
            "Fórmula inválida: \"" + text_.toStdString() + "\" (posição " + std::to_string(position_ + 1) + ")");
    }

    const QString& text_;
    const DataSource* source_;
    qsizetype position_ = 0;
};

bool isPlaceholder(QChar symbol)
{
    return symbol == u'0' || symbol == u'#' || symbol == u'.' || symbol == u',';
}

} // namespace

QVariant evaluateFormula(const QString& formula, const DataSource* source)
{
    return FormulaReader(formula, source).read();
}

QString formatNumber(const QString& mask, double value)
{
    const QLocale locale;
    if (mask.isEmpty())
        return locale.toString(value, 'g', 15);

    // What stands before the first and after the last placeholder is kept literally: "R$ #,##0.00"
    // splits into "R$ " and "#,##0.00".
    qsizetype first = 0;
    while (first < mask.size() && !isPlaceholder(mask[first]))
        ++first;
    qsizetype last = mask.size();
    while (last > first && !isPlaceholder(mask[last - 1]))
        --last;
    const QString prefix = mask.left(first);
    const QString suffix = mask.mid(last);
    const QString pattern = mask.mid(first, last - first);

    const qsizetype point = pattern.indexOf(u'.');
    const QString integerPart = point < 0 ? pattern : pattern.left(point);
    const QString decimalPart = point < 0 ? QString() : pattern.mid(point + 1);
    const bool grouped = integerPart.contains(u',');
    const int minimumIntegerDigits = static_cast<int>(integerPart.count(u'0'));
    const int minimumDecimals = static_cast<int>(decimalPart.count(u'0'));
    const int maximumDecimals = minimumDecimals + static_cast<int>(decimalPart.count(u'#'));

    const double scale = std::pow(10.0, maximumDecimals);
    const double rounded = std::round(std::fabs(value) * scale) / scale;
    // 'f' writes a point whatever the locale, so the sections below can split on it.
    QString digits = QString::number(rounded, 'f', maximumDecimals);
    QString integerDigits = digits.section(u'.', 0, 0);
    QString decimals = maximumDecimals > 0 ? digits.section(u'.', 1, 1) : QString();
    // With 0.0#, 1.5 is first "1.50" and loses one zero; the minimum of one decimal stops it
    // there.
    while (decimals.size() > minimumDecimals && decimals.endsWith(u'0'))
        decimals.chop(1);
    if (integerDigits == u"0" && minimumIntegerDigits == 0)
        integerDigits.clear();
    while (integerDigits.size() < minimumIntegerDigits)
        integerDigits.prepend(u'0');
    // Goes from the right so that separators do not shift the places still to come: 1234567 is cut
    // at 4, then at 1. Padding zeros are already in and are grouped too.
    if (grouped) {
        for (qsizetype index = integerDigits.size() - 3; index > 0; index -= 3)
            integerDigits.insert(index, locale.groupSeparator());
    }
    QString result = integerDigits;
    if (!decimals.isEmpty())
        result += locale.decimalPoint() + decimals;
    if (result.isEmpty())
        result = QStringLiteral("0");
    // The sign depends on the rounded value too: -0.001 under 0.00 shows no minus.
    const bool negative = value < 0 && rounded != 0;
    return prefix + (negative ? QStringLiteral("-") : QString()) + result + suffix;
}

} // namespace platform::report

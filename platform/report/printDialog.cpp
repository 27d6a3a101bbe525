/*
 * Asks the operator how to print, in a modal dialog built anew for each call. The incoming choice
 * fills the widgets, the widgets alone hold the edits while the dialog runs, and only acceptance
 * writes them back into the same choice. Page numbers and copies outside their bounds are fitted
 * on the way in, and a page range is put in order on the way out.
 */
#include "platform/report/printDialog.h"

#include "platform/lcl/qtText.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

#include <algorithm>

// Our own dialog rather than Qt's: Qt's comes with its print support
// library and the print client's plug-in, which load most of the system's
// printing stack into every run that prints, while the spooler already
// lists the printers and takes the jobs.

namespace platform::report {
namespace {

using Sides = platform::spooler::Document::Sides;

// An entry's place here is its row in the sides list, both when the dialog opens and when it is
// read back, so the texts added there must keep this order.
constexpr Sides sidesInOrder[] = { Sides::OneSided, Sides::TwoSidedLongEdge, Sides::TwoSidedShortEdge };

// Rows follow the spooler's order. A chosen name that is missing goes in front and is selected:
// with A and B listed and C chosen, the rows become C, A, B.
QComboBox* printerList(const std::string& chosen, QWidget* parent)
{
    auto* printers = new QComboBox(parent);
    printers->setObjectName(QStringLiteral("printer"));
    const std::vector<std::string> names = platform::spooler::printerNames();
    for (const std::string& name : names)
        printers->addItem(toQString(name));
    if (chosen.empty()) {
        printers->setCurrentIndex(platform::spooler::currentPrinterIndex());
    } else {
        const auto found = std::find(names.begin(), names.end(), chosen);
        if (found == names.end())
            printers->insertItem(0, toQString(chosen));
        printers->setCurrentIndex(found == names.end() ? 0 : static_cast<int>(found - names.begin()));
    }
    return printers;
}

QSpinBox* spinBox(const char* name, int minimum, int maximum, int value, QWidget* parent)
{
    auto* box = new QSpinBox(parent);
    box->setObjectName(QLatin1String(name));
    // The range goes first: a new spin box spans 0 to 99, so a value of 150 set before it would be
    // cut to 99.
    box->setRange(minimum, maximum);
    box->setValue(value);
    return box;
}

} // namespace

bool askPrintChoice(PrintChoice& choice, int lastPage, bool pickPages)
{
    // A report without pages still needs a valid range, so 0 becomes 1.
    lastPage = std::max(1, lastPage);
    QDialog dialog(QApplication::activeWindow());
    dialog.setWindowTitle(QStringLiteral("Imprimir"));
    auto* form = new QFormLayout(&dialog);

    QComboBox* printers = printerList(choice.printerName, &dialog);
    form->addRow(QStringLiteral("Impressora:"), printers);

    // Only a first page above 0 makes a range; a last page alone counts as every page.
    const bool someRange = pickPages && choice.fromPage > 0;
    auto* allPages = new QRadioButton(QStringLiteral("Todas"), &dialog);
    allPages->setObjectName(QStringLiteral("allPages"));
    auto* pageRange = new QRadioButton(QStringLiteral("De"), &dialog);
    pageRange->setObjectName(QStringLiteral("pageRange"));
    (someRange ? pageRange : allPages)->setChecked(true);
    QSpinBox* fromPage = spinBox("fromPage", 1, lastPage, someRange ? std::min(choice.fromPage, lastPage) : 1, &dialog);
    // A range without an end runs to the last page: from 3 to 0 of 5 pages opens as 3 to 5.
    QSpinBox* toPage = spinBox("toPage", 1, lastPage,
        someRange && choice.toPage > 0 ? std::min(choice.toPage, lastPage) : (pickPages ? lastPage : 1), &dialog);
    auto* pages = new QHBoxLayout;
    pages->addWidget(allPages);
    pages->addWidget(pageRange);
    pages->addWidget(fromPage);
    pages->addWidget(new QLabel(QStringLiteral("a"), &dialog));
    pages->addWidget(toPage);
    pages->addStretch();
    form->addRow(QStringLiteral("Páginas:"), pages);
    for (QWidget* part : { static_cast<QWidget*>(allPages), static_cast<QWidget*>(pageRange) })
        part->setEnabled(pickPages);
    const auto enableRange = [&] {
        fromPage->setEnabled(pickPages && pageRange->isChecked());
        toPage->setEnabled(pickPages && pageRange->isChecked());
    };
    // The button was checked before the signal is connected, so the first state has to be set by
    // hand.
    enableRange();
    // One connection is enough: the two buttons share a parent and exclude each other, so checking
    // the other one toggles this one too.
    QObject::connect(pageRange, &QRadioButton::toggled, &dialog, enableRange);

    QSpinBox* copies = spinBox("copies", 1, 999, std::max(1, choice.copies), &dialog);
    auto* collate = new QCheckBox(QStringLiteral("Agrupar"), &dialog);
    collate->setObjectName(QStringLiteral("collate"));
    collate->setChecked(choice.collate);
    auto* copyRow = new QHBoxLayout;
    copyRow->addWidget(copies);
    copyRow->addWidget(collate);
    copyRow->addStretch();
    form->addRow(QStringLiteral("Cópias:"), copyRow);

    auto* sides = new QComboBox(&dialog);
    sides->setObjectName(QStringLiteral("sides"));
    sides->addItems({ QStringLiteral("Só a frente"), QStringLiteral("Frente e verso, virando na borda longa"),
        QStringLiteral("Frente e verso, virando na borda curta") });
    sides->setCurrentIndex(static_cast<int>(std::find(std::begin(sidesInOrder), std::end(sidesInOrder), choice.sides)
        - std::begin(sidesInOrder)));
    form->addRow(QStringLiteral("Lados:"), sides);

    auto* buttons = new QDialogButtonBox(&dialog);
    QPushButton* print = buttons->addButton(QStringLiteral("Imprimir"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("Cancelar"), QDialogButtonBox::RejectRole);
    print->setDefault(true);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    form->addRow(buttons);
    print->setFocus();

    if (dialog.exec() != QDialog::Accepted)
        return false;
    // Read as text, because a name put in front of the spooler's own shifts the rows.
    choice.printerName = toStdString(printers->currentText());
    choice.copies = copies->value();
    choice.collate = collate->isChecked();
    if (!pickPages) {
        choice.fromPage = choice.toPage = 1;
    } else if (pageRange->isChecked()) {
        choice.fromPage = fromPage->value();
        // A range entered backwards shrinks to its first page: 5 to 3 gives 5 to 5.
        choice.toPage = std::max(fromPage->value(), toPage->value());
    } else {
        choice.fromPage = choice.toPage = 0;
    }
    // With no row selected the index is -1, which falls back to the first entry, one-sided.
    choice.sides = sidesInOrder[std::max(0, sides->currentIndex())];
    return true;
}

} // namespace platform::report

#include "platform/report/spreadsheet.h"

#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <stdexcept>

// The binary spreadsheet of Excel 97 to 2003: a "Workbook" stream of BIFF8
// records inside a compound file. Only what a sheet of text needs is
// written: fonts, cell formats, one sheet with its column widths and its
// text cells.
namespace platform::report {
namespace {

// ---- BIFF8 records

class Records {
public:
    void add(quint16 type, const QByteArray& data)
    {
        if (data.size() > 8224)
            throw std::runtime_error("Registro grande demais para XLS");
        put16(bytes_, type);
        put16(bytes_, static_cast<quint16>(data.size()));
        bytes_ += data;
    }
    qsizetype size() const { return bytes_.size(); }
    QByteArray& bytes() { return bytes_; }

    static void put8(QByteArray& out, quint8 value) { out += static_cast<char>(value); }
    static void put16(QByteArray& out, quint16 value)
    {
        char raw[2];
        qToLittleEndian(value, raw);
        out.append(raw, 2);
    }
    static void put32(QByteArray& out, quint32 value)
    {
        char raw[4];
        qToLittleEndian(value, raw);
        out.append(raw, 4);
    }

private:
    QByteArray bytes_;
};

using R = Records;

constexpr quint16 recordBof = 0x0809;
constexpr quint16 recordEof = 0x000A;
constexpr quint16 recordCodepage = 0x0042;
constexpr quint16 recordWindow1 = 0x003D;
constexpr quint16 recordFont = 0x0031;
constexpr quint16 recordXf = 0x00E0;
constexpr quint16 recordStyle = 0x0293;
constexpr quint16 recordBoundSheet = 0x0085;
constexpr quint16 recordDimensions = 0x0200;
constexpr quint16 recordColInfo = 0x007D;
constexpr quint16 recordWindow2 = 0x023E;
constexpr quint16 recordLabel = 0x0204;

// A label holds at most 255 characters; longer text is cut there.
constexpr qsizetype maximumLabel = 255;
constexpr int maximumRows = 65536;
constexpr int maximumColumns = 256;

QByteArray bof(quint16 kind)
{
    QByteArray data;
    R::put16(data, 0x0600); // BIFF8
    R::put16(data, kind);
    R::put16(data, 0x0DBB); // build
    R::put16(data, 0x07CC); // year
    R::put32(data, 0);
    R::put32(data, 0x06);
    return data;
}

// Characters as UTF-16 with the "high byte" flag set.
QByteArray unicodeChars(const QString& text)
{
    QByteArray out;
    for (const QChar character : text)
        R::put16(out, character.unicode());
    return out;
}

QByteArray font(bool bold, bool italic)
{
    QByteArray data;
    R::put16(data, 200); // 10 points, in twentieths
    R::put16(data, italic ? 0x0002 : 0x0000);
    R::put16(data, 0x7FFF); // the window's text colour
    R::put16(data, bold ? 700 : 400);
    R::put16(data, 0); // no super- or subscript
    R::put8(data, 0); // no underline
    R::put8(data, 0); // family
    R::put8(data, 0); // character set
    R::put8(data, 0);
    const QString name = QStringLiteral("Arial");
    R::put8(data, static_cast<quint8>(name.size()));
    R::put8(data, 1);
    data += unicodeChars(name);
    return data;
}

QByteArray xf(quint16 fontIndex, bool style)
{
    QByteArray data;
    R::put16(data, fontIndex);
    R::put16(data, 0); // "General" number format
    R::put16(data, style ? 0xFFF5 : 0x0001); // style: no parent; cell: locked, parent style 0
    R::put8(data, 0x20); // bottom aligned
    R::put8(data, 0);
    R::put8(data, 0);
    R::put8(data, style ? 0xF4 : 0xF8); // which attributes this format sets itself
    R::put32(data, 0); // no borders
    R::put32(data, 0);
    R::put16(data, 0x20C0); // pattern colours: automatic
    return data;
}

QByteArray workbookStream(const Sheet& sheet, const QString& name)
{
    if (sheet.rows > maximumRows || sheet.columns > maximumColumns)
        throw std::runtime_error("O relatório passa dos limites de uma planilha XLS (65536 linhas, 256 colunas)");

    Records globals;
    globals.add(recordBof, bof(0x0005));
    {
        QByteArray data;
        R::put16(data, 1200); // texts are UTF-16
        globals.add(recordCodepage, data);
    }
    {
        QByteArray data;
        for (const quint16 value : { 0, 0, 0x4000, 0x2000, 0x0038, 0, 0, 1, 0x0258 })
            R::put16(data, value);
        globals.add(recordWindow1, data);
    }
    // Font index 4 does not exist in this format: the fifth font written is
    // number 5.
    globals.add(recordFont, font(false, false));
    globals.add(recordFont, font(true, false));
    globals.add(recordFont, font(false, true));
    globals.add(recordFont, font(true, true));
    globals.add(recordFont, font(false, false));
    // The fifteen style formats every workbook has, the default cell format
    // (15), then one cell format per font style (16 to 19).
    for (int index = 0; index < 15; ++index)
        globals.add(recordXf, xf(0, true));
    for (const quint16 fontIndex : { 0, 1, 2, 3 })
        globals.add(recordXf, xf(fontIndex, false));
    {
        QByteArray data;
        R::put16(data, 0x8000); // built-in style "Normal" on format 0
        R::put8(data, 0);
        R::put8(data, 0xFF);
        globals.add(recordStyle, data);
    }
    const QString shownName = name.left(31);
    QByteArray boundSheet;
    R::put32(boundSheet, 0); // the sheet's position, set below
    R::put8(boundSheet, 0); // visible
    R::put8(boundSheet, 0); // worksheet
    R::put8(boundSheet, static_cast<quint8>(shownName.size()));
    R::put8(boundSheet, 1);
    boundSheet += unicodeChars(shownName);
    const qsizetype boundSheetAt = globals.size() + 4;
    globals.add(recordBoundSheet, boundSheet);
    globals.add(recordEof, {});
    qToLittleEndian(static_cast<quint32>(globals.size()), globals.bytes().data() + boundSheetAt);

    Records worksheet;
    worksheet.add(recordBof, bof(0x0010));
    {
        QByteArray data;
        R::put32(data, 0);
        R::put32(data, static_cast<quint32>(sheet.rows));
        R::put16(data, 0);
        R::put16(data, static_cast<quint16>(sheet.columns));
        R::put16(data, 0);
        worksheet.add(recordDimensions, data);
    }
    for (size_t column = 0; column < sheet.columnWidths.size(); ++column) {
        QByteArray data;
        R::put16(data, static_cast<quint16>(column));
        R::put16(data, static_cast<quint16>(column));
        R::put16(data, static_cast<quint16>(std::lround(sheet.columnWidths[column] * 256)));
        R::put16(data, 15);
        R::put16(data, 0);
        R::put16(data, 0);
        worksheet.add(recordColInfo, data);
    }
    {
        QByteArray data;
        R::put16(data, 0x06B6); // grid lines, headers, the sheet selected and shown
        R::put16(data, 0);
        R::put16(data, 0);
        R::put32(data, 0x40);
        R::put16(data, 0);
        R::put16(data, 0);
        R::put32(data, 0);
        worksheet.add(recordWindow2, data);
    }
    for (const SheetCell& cell : sheet.cells) {
        const QString text = cell.text.left(maximumLabel);
        QByteArray data;
        R::put16(data, static_cast<quint16>(cell.row));
        R::put16(data, static_cast<quint16>(cell.column));
        R::put16(data, static_cast<quint16>(16 + (cell.bold ? 1 : 0) + (cell.italic ? 2 : 0)));
        R::put16(data, static_cast<quint16>(text.size()));
        R::put8(data, 1);
        data += unicodeChars(text);
        worksheet.add(recordLabel, data);
    }
    worksheet.add(recordEof, {});

    QByteArray stream = globals.bytes() + worksheet.bytes();
    // A stream under 4096 bytes would belong in the mini stream; padded, it
    // takes whole sectors like any other. Readers stop at the last EOF.
    if (stream.size() < 4096)
        stream.append(4096 - stream.size(), '\0');
    return stream;
}

// ---- compound file, version 3: 512-byte sectors

constexpr quint32 freeSector = 0xFFFFFFFF;
constexpr quint32 endOfChain = 0xFFFFFFFE;
constexpr quint32 fatSector = 0xFFFFFFFD;
constexpr quint32 noStream = 0xFFFFFFFF;
constexpr int sectorSize = 512;
constexpr int headerFatEntries = 109;

QByteArray directoryEntry(const QString& name, quint8 type, quint32 child, quint32 start, quint32 size)
{
    QByteArray entry;
    QByteArray encodedName = unicodeChars(name);
    if (!name.isEmpty())
        R::put16(encodedName, 0);
    entry += encodedName;
    entry.append(64 - encodedName.size(), '\0');
    R::put16(entry, static_cast<quint16>(encodedName.size()));
    R::put8(entry, type);
    R::put8(entry, 1); // black
    R::put32(entry, noStream); // left sibling
    R::put32(entry, noStream); // right sibling
    R::put32(entry, child);
    entry.append(16, '\0'); // class id
    R::put32(entry, 0); // state
    entry.append(16, '\0'); // creation and modification times
    R::put32(entry, start);
    R::put32(entry, size);
    R::put32(entry, 0);
    return entry;
}

QByteArray compoundFile(const QByteArray& workbook)
{
    const quint32 streamSectors = static_cast<quint32>((workbook.size() + sectorSize - 1) / sectorSize);
    const quint32 directorySectors = 1;
    quint32 fatSectors = 1;
    while (fatSectors * (sectorSize / 4) < streamSectors + directorySectors + fatSectors)
        ++fatSectors;
    if (fatSectors > headerFatEntries)
        throw std::runtime_error("O relatório é grande demais para uma planilha XLS");
    const quint32 directoryStart = streamSectors;
    const quint32 fatStart = streamSectors + directorySectors;

    QByteArray header;
    header += QByteArray::fromHex("D0CF11E0A1B11AE1");
    header.append(16, '\0');
    R::put16(header, 0x003E);
    R::put16(header, 0x0003);
    R::put16(header, 0xFFFE); // little-endian
    R::put16(header, 9); // 512-byte sectors
    R::put16(header, 6); // 64-byte mini sectors
    header.append(6, '\0');
    R::put32(header, 0); // directory sectors: not counted in version 3
    R::put32(header, fatSectors);
    R::put32(header, directoryStart);
    R::put32(header, 0);
    R::put32(header, 4096); // mini stream cut-off
    R::put32(header, endOfChain); // no mini FAT
    R::put32(header, 0);
    R::put32(header, endOfChain); // no further FAT list
    R::put32(header, 0);
    for (quint32 index = 0; index < headerFatEntries; ++index)
        R::put32(header, index < fatSectors ? fatStart + index : freeSector);

    QByteArray sectors = workbook;
    sectors.append(static_cast<qsizetype>(streamSectors) * sectorSize - workbook.size(), '\0');

    QByteArray directory;
    directory += directoryEntry(QStringLiteral("Root Entry"), 5, 1, endOfChain, 0);
    directory += directoryEntry(QStringLiteral("Workbook"), 2, noStream, 0, static_cast<quint32>(workbook.size()));
    directory += directoryEntry({}, 0, noStream, 0, 0);
    directory += directoryEntry({}, 0, noStream, 0, 0);
    sectors += directory;

    QByteArray fat;
    for (quint32 sector = 0; sector < streamSectors; ++sector)
        R::put32(fat, sector + 1 < streamSectors ? sector + 1 : endOfChain);
    R::put32(fat, endOfChain); // the directory's one sector
    for (quint32 sector = 0; sector < fatSectors; ++sector)
        R::put32(fat, fatSector);
    while (fat.size() < static_cast<qsizetype>(fatSectors) * sectorSize)
        R::put32(fat, freeSector);
    sectors += fat;
    return header + sectors;
}

} // namespace

QByteArray xlsWorkbook(const Sheet& sheet, const QString& sheetName)
{
    return compoundFile(workbookStream(sheet, sheetName));
}

} // namespace platform::report

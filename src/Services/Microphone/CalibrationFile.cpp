/*
 * Turns the bytes of a microphone calibration file into checked frequency and deviation points,
 * and those points into a per-band correction. parse() first settles the encoding and refuses
 * empty or binary text. It then walks the lines once. Marked comments, and lines that do not start
 * with a number, go to readHeader(), which keeps the first sensitivity and serial number its
 * patterns find. Number lines go through readRow() and the range and order checks, and the first
 * failure ends the parse with its line number. deviationAt() interpolates between the accepted
 * points, and bandCorrection() averages that over each band's transform bins.
 */
#include "Services/Microphone/CalibrationFile.h"

#include "Services/Meters/BandBinTable.h"
#include "Services/Meters/SpectrumAnalyzer.h"

#include <QByteArrayView>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringDecoder>

#include <algorithm>
#include <charconv>
#include <cmath>

namespace CalibrationFile {

namespace {

Error failure(Problem problem, int line = 0) { return {problem, line, messageFor(problem, line)}; }

// The file's text as UTF-8 (or as the bytes it is, when it is not Unicode),
// without a byte-order mark.
QByteArray withoutByteOrderMark(const QByteArray& bytes)
{
    // A UTF-16 file is decoded past its two-byte mark and re-encoded as UTF-8, so the byte-wise
    // line walk sees ASCII digits; left as it is, its zero bytes would be refused as binary.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return bytes.mid(3);
    const auto fromUtf16 = [&](QStringConverter::Encoding encoding) {
        QStringDecoder decoder(encoding);
        return QString(decoder(QByteArrayView(bytes).sliced(2))).toUtf8();
    };
    if (bytes.startsWith("\xFF\xFE"))
        return fromUtf16(QStringConverter::Utf16LE);
    if (bytes.startsWith("\xFE\xFF"))
        return fromUtf16(QStringConverter::Utf16BE);
    return bytes;
}

// Also decides Empty: a file of nothing but these bytes, or of no bytes at all, holds no text.
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

// A control character that no text file holds: NUL and the like. Tab, the
// line ends, form feed and a DOS end-of-file mark (0x1A) are allowed.
bool isBinary(char c)
{
    const auto byte = static_cast<unsigned char>(c);
    // Bytes from 0x80 up pass, so UTF-8 letters in comments do not make a file binary.
    return (byte < 0x20 && !isBlank(c) && byte != 0x1A) || byte == 0x7F;
}

// A number written with a decimal point, an optional sign and exponent; nothing else.
std::optional<double> plainNumber(QByteArrayView field)
{
    // std::from_chars takes no leading '+', so one is dropped here; the check below still refuses
    // "++1" and a lone "+".
    if (field.startsWith('+'))
        field = field.sliced(1);
    if (field.isEmpty() || field.front() == '+')
        return std::nullopt;
    double value = 0;
    const char* end = field.data() + field.size();
    // The whole field must be consumed, so "1000Hz" is refused; "inf" and "nan" parse but are
    // refused as not finite.
    const auto [stop, error] = std::from_chars(field.data(), end, value, std::chars_format::general);
    if (error != std::errc() || stop != end || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// A number whose one comma, between two digits, is its decimal mark; or a plain number.
std::optional<double> numberWithDecimalComma(QByteArrayView field)
{
    // "1000,5" becomes 1000.5; "1,000,5", "1.000,5" and ",5" give nothing, which sends readRow()
    // on to its comma-separated reading.
    const qsizetype comma = field.indexOf(',');
    if (comma < 0)
        return plainNumber(field);
    const auto isDigitAt = [&](qsizetype i) {
        return i >= 0 && i < field.size() && field[i] >= '0' && field[i] <= '9';
    };
    if (field.count(',') != 1 || field.contains('.') || !isDigitAt(comma - 1) || !isDigitAt(comma + 1))
        return std::nullopt;
    QByteArray pointed = field.toByteArray();
    pointed[comma] = '.';
    return plainNumber(pointed);
}

// Runs of separators yield no empty fields ("1000;;-0.3" gives two), and the pass at i == size
// flushes the last field.
QList<QByteArrayView> fieldsOf(QByteArrayView line, QByteArrayView separators)
{
    QList<QByteArrayView> fields;
    qsizetype start = 0;
    for (qsizetype i = 0; i <= line.size(); ++i) {
        if (i < line.size() && !separators.contains(line[i]))
            continue;
        if (i > start)
            fields.append(line.sliced(start, i - start));
        start = i + 1;
    }
    return fields;
}

// Tells a malformed row, which fails the whole parse, from a text line, which is read as a header.
struct Row {
    bool startsWithNumber = false;
    std::optional<Point> point; // set when the line is a well-formed row
};

// A trimmed line that is not a comment. With spaces, tabs or semicolons
// between its fields, a comma between digits is a decimal comma; without
// them, or when that reading fails, commas separate too.
Row readRow(QByteArrayView line)
{
    // First reading, e.g. "1000,5<TAB>-0,3" gives 1000.5 Hz and −0.3 dB; any field past the
    // second, such as a phase, is ignored.
    const QList<QByteArrayView> fields = fieldsOf(line, " \t;\f\v");
    if (fields.size() >= 2) {
        const std::optional<double> frequency = numberWithDecimalComma(fields[0]);
        const std::optional<double> deviation = numberWithDecimalComma(fields[1]);
        if (frequency && deviation)
            return {true, Point{*frequency, *deviation}};
    }
    // Second reading: "1000,-0.3" is one field above but splits into 1000 and −0.3 here; a lone
    // "1000,5" also lands here as 1000 Hz and 5 dB.
    const QList<QByteArrayView> separated = fieldsOf(line, " \t;,\f\v");
    const std::optional<double> frequency = separated.isEmpty() ? std::nullopt : plainNumber(separated[0]);
    if (!frequency)
        return {};
    const std::optional<double> deviation = separated.size() < 2 ? std::nullopt : plainNumber(separated[1]);
    // The line starts with a number but has no second one, as in "1000" or "1000 abc": parse()
    // refuses it as BadRow.
    if (!deviation)
        return {true, std::nullopt};
    return {true, Point{*frequency, *deviation}};
}

// What a header or comment line says about the microphone.
struct Header {
    std::optional<Sensitivity> sensitivity;
    std::optional<QString> serialNumber;
};

// A signed number with one point or comma anywhere, as in "-1.378", "12,5" or ",5"; it is spliced
// into the patterns below and undefined after them.
#define VORN_NUMBER "([+-]?(?:\\d+(?:[.,]\\d*)?|[.,]\\d+))"

// A header's number, with a decimal point or comma.
std::optional<double> headerNumber(QString text)
{
    bool ok = false;
    const double value = text.replace(u',', u'.').toDouble(&ok);
    return ok && std::isfinite(value) ? std::optional(value) : std::nullopt;
}

std::optional<Sensitivity> sensitivityIn(const QString& line)
{
    using Unit = Sensitivity::Unit;
    constexpr auto caseless = QRegularExpression::CaseInsensitiveOption;
    static const QRegularExpression sensFactor(QStringLiteral("sens\\s*factor\\s*[=:]\\s*" VORN_NUMBER "\\s*dB"),
                                               caseless);
    static const QRegularExpression sensitivity(
        QStringLiteral("\\b(?:sensitivity|sensibilidad)\\b.*?" VORN_NUMBER "\\s*(dB\\s*FS|dBV|mV\\s*/\\s*Pa)"),
        caseless);
    static const QRegularExpression atOneKilohertz(QStringLiteral("^\\*\\s*1000\\s*Hz\\s*[,;:=]?\\s*" VORN_NUMBER),
                                                   caseless);
    // Tried in order, and the first pattern that matches decides the line: a line with both Sens
    // Factor and AGain gives the factor, and a match whose number does not convert gives no
    // sensitivity.
    static const QRegularExpression analogueGain(QStringLiteral("\\bAGain\\s*[=:]\\s*" VORN_NUMBER "\\s*dB"), caseless);

    const auto found = [](const QRegularExpressionMatch& match, Unit unit) -> std::optional<Sensitivity> {
        const std::optional<double> value = headerNumber(match.captured(1));
        return value ? std::optional(Sensitivity{*value, unit}) : std::nullopt;
    };
    if (const auto match = sensFactor.match(line); match.hasMatch())
        return found(match, Unit::DbFactor);
    if (const auto match = sensitivity.match(line); match.hasMatch()) {
        // Lower-cased, "mV / Pa" starts with "mv" and "dBV" is "dbv"; "dB FS" matches neither and
        // becomes Dbfs.
        const QString unit = match.captured(2).toLower();
        return found(match, unit.startsWith(u"mv") ? Unit::MillivoltsPerPascal
                            : unit == u"dbv"       ? Unit::DbvPerPascal
                                                   : Unit::Dbfs);
    }
    // Anchored at the start, which works because parse() hands over trimmed lines: "*1000Hz -40.3"
    // reads −40.3 dBV/Pa.
    if (const auto match = atOneKilohertz.match(line); match.hasMatch())
        return found(match, Unit::DbvPerPascal);
    if (const auto match = analogueGain.match(line); match.hasMatch())
        return found(match, Unit::DbFactor);
    return std::nullopt;
}

#undef VORN_NUMBER

std::optional<QString> serialNumberIn(const QString& line)
{
    // "serial" must be followed by ':' or '=', so prose such as "serial number is" is not taken;
    // SERNO and S/N may stand directly before the value, as in "SERNO: A123".
    static const QRegularExpression serial(
        QStringLiteral("(?:\\bSERNO\\s*[:=]?|\\bserial(?:\\s*(?:number|no\\.?|#))?\\s*[:=]|\\bS/N\\s*[:=]?)\\s*"
                       "([A-Za-z0-9][A-Za-z0-9._/-]*)"),
        QRegularExpression::CaseInsensitiveOption);
    const auto match = serial.match(line);
    return match.hasMatch() ? std::optional(match.captured(1)) : std::nullopt;
}

// The first sensitivity and the first serial number of the file win. Only
// the start of a line is read: headers are short, and the patterns would
// take quadratic time on a long run of digits.
void readHeader(QByteArrayView line, Header& header)
{
    // Once both are known, later lines skip the pattern work.
    if (header.sensitivity && header.serialNumber)
        return;
    const QString text = QString::fromUtf8(line.first(std::min<qsizetype>(line.size(), 256)));
    if (!header.sensitivity)
        header.sensitivity = sensitivityIn(text);
    if (!header.serialNumber)
        header.serialNumber = serialNumberIn(text);
}

// "mic.cal.txt" gives "mic.cal"; the serial is appended unless the base name already holds it, so
// "A123.txt" with serial A123 stays "A123".
QString nameFor(const QString& fileName, const std::optional<QString>& serialNumber)
{
    QString base = QFileInfo(fileName).completeBaseName().trimmed();
    if (base.isEmpty())
        base = QStringLiteral("Calibración");
    if (serialNumber && !base.contains(*serialNumber))
        base += QStringLiteral(" (%1)").arg(*serialNumber);
    return base;
}

// Semicolons also separate fields, but a line that starts with one is a comment, never a row.
bool isCommentMark(char c) { return c == '*' || c == '"' || c == '#' || c == ';'; }

} // namespace

// The line number is used only by the row-level problems; a value outside the enum falls through
// to an empty message.
QString messageFor(Problem problem, int line)
{
    switch (problem) {
    case Problem::TooLarge: return QStringLiteral("El archivo pasa de 1 MB; no parece un archivo de calibración.");
    case Problem::Empty: return QStringLiteral("El archivo de calibración está vacío.");
    case Problem::Binary:
        return QStringLiteral("El archivo no es de texto; una calibración es un texto con frecuencias y dB.");
    case Problem::BadRow: return QStringLiteral("La línea %1 no es una fila de frecuencia y dB.").arg(line);
    case Problem::NoRows: return QStringLiteral("El archivo no tiene filas de frecuencia y dB.");
    case Problem::SingleRow:
        return QStringLiteral("El archivo tiene una sola fila de frecuencia y dB; hacen falta al menos dos.");
    case Problem::FrequencyOutOfRange:
        return QStringLiteral("La frecuencia de la línea %1 está fuera del rango de 1 Hz a 100 kHz.").arg(line);
    case Problem::DeviationOutOfRange: return QStringLiteral("El valor de la línea %1 pasa de ±40 dB.").arg(line);
    case Problem::FrequenciesNotIncreasing:
        return QStringLiteral("Las frecuencias deben ir de menor a mayor; la línea %1 no lo cumple.").arg(line);
    }
    return {};
}

Result parse(const QByteArray& bytes, const QString& fileName, double deviationLimit)
{
    // Checked on the raw bytes; CalibrationStore reads at most one byte more than this, so a
    // larger file still reaches this refusal.
    if (bytes.size() > maxFileSize)
        return failure(Problem::TooLarge);
    QByteArray text = withoutByteOrderMark(bytes);
    // Checked after BOM removal, so a file that is only a byte-order mark is Empty rather than
    // Binary.
    if (std::all_of(text.cbegin(), text.cend(), isBlank))
        return failure(Problem::Empty);
    if (std::any_of(text.cbegin(), text.cend(), isBinary))
        return failure(Problem::Binary);

    // CRLF must become one end before lone CRs are converted; the other order would double every
    // line and put later line numbers off.
    text.replace("\r\n", "\n");
    text.replace('\r', '\n');
    // A 0x1A elsewhere stays, so a number it touches fails to parse.
    while (text.endsWith('\x1A')) // a DOS end-of-file mark, not a line
        text.chop(1);
    Header header;
    std::vector<Point> points;
    int skippedRows = 0;
    int lineNumber = 0;
    qsizetype start = 0;
    // <= lets a last line with no line end be read; when the text ends in '\n', the extra pass
    // sees an empty line and skips it.
    while (start <= text.size()) {
        qsizetype end = text.indexOf('\n', start);
        if (end < 0)
            end = text.size();
        // Blank and comment lines are counted too, so error lines match an editor's 1-based
        // numbering.
        ++lineNumber;
        const QByteArrayView line = QByteArrayView(text).sliced(start, end - start).trimmed();
        start = end + 1;
        if (line.isEmpty())
            continue;
        if (isCommentMark(line.front())) {
            readHeader(line, header);
            continue;
        }
        const Row row = readRow(line);
        if (!row.startsWithNumber) {
            readHeader(line, header);
            // Before the first row such a line is a header, such as a plain "Sensitivity -37.5
            // dBFS"; after it, the line is still searched but counted as skipped.
            skippedRows += points.empty() ? 0 : 1;
            continue;
        }
        if (!row.point)
            return failure(Problem::BadRow, lineNumber);
        const Point point = *row.point;
        // Range limits are inclusive, checked before the deviation and the order; an equal
        // frequency counts as not increasing.
        if (point.frequency < lowestFrequency || point.frequency > highestFrequency)
            return failure(Problem::FrequencyOutOfRange, lineNumber);
        if (std::abs(point.deviation) > deviationLimit)
            return failure(Problem::DeviationOutOfRange, lineNumber);
        if (!points.empty() && point.frequency <= points.back().frequency)
            return failure(Problem::FrequenciesNotIncreasing, lineNumber);
        points.push_back(point);
    }
    // No rows and one row get separate messages; two points are the least that deviationAt()
    // interpolates between.
    if (points.empty())
        return failure(Problem::NoRows);
    if (points.size() < 2)
        return failure(Problem::SingleRow);
    return Calibration{nameFor(fileName, header.serialNumber), std::move(points), header.sensitivity,
                       header.serialNumber, skippedRows};
}

// Example: points (100 Hz, 0 dB) and (1000 Hz, 6 dB); at 316.2 Hz, t = log(3.162)/log(10) ≈ 0.5,
// giving 3 dB.
double deviationAt(const std::vector<Point>& points, double frequency)
{
    if (points.empty())
        return 0;
    // Written as !(f > front) so that a NaN frequency also gets the first value.
    if (!(frequency > points.front().frequency))
        return points.front().deviation;
    if (frequency >= points.back().frequency)
        return points.back().deviation;
    // The first point strictly above; since the frequency lies strictly between the ends here,
    // both above and above − 1 are real points, and an exact interior match gives t = 0.
    const auto above = std::upper_bound(points.begin(), points.end(), frequency, [](double f, const Point& point) {
        return f < point.frequency;
    });
    const Point& low = *(above - 1);
    const Point& high = *above;
    const double t = std::log(frequency / low.frequency) / std::log(high.frequency / low.frequency);
    return low.deviation + t * (high.deviation - low.deviation);
}

BandLayout::Levels bandCorrection(const std::vector<Point>& points, float sampleRate)
{
    // Built on each call, with the analyser's own transform length, so the bins averaged are the
    // ones it reads.
    BandBinTable table(SpectrumAnalyzer::transformLength);
    const BandBinTable::Ranges& ranges = table.forRate(sampleRate);
    const double binWidth = static_cast<double>(sampleRate) / SpectrumAnalyzer::transformLength;
    BandLayout::Levels correction;
    for (int k = 0; k < BandLayout::bandCount; ++k) {
        const auto [first, last] = ranges[k];
        double mean = 0;
        if (first > last) {
            // An empty range (first > last) means no bin falls in the band, so the curve at the
            // band's centre stands in for the mean.
            mean = deviationAt(points, BandLayout::centre(k));
        } else {
            // Bin b sits at b × binWidth Hz; a band whose curve averages +2 dB gets a correction
            // of −2 dB.
            for (int bin = first; bin <= last; ++bin)
                mean += deviationAt(points, bin * binWidth);
            mean /= last - first + 1;
        }
        // 0 − mean rather than −mean: a flat band is +0, not −0.
        correction[k] = static_cast<float>(0.0 - mean);
    }
    return correction;
}

} // namespace CalibrationFile

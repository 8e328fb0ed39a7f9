#include "PluginCore/Reports/ComparisonWorkbook.h"

#include <charconv>
#include <cstdint>
#include <ctime>
#include <memory>
#include <zip.h>

namespace qel {

namespace {

constexpr std::string_view declaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
constexpr std::string_view mainNS = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
constexpr std::string_view packageRelsNS = "http://schemas.openxmlformats.org/package/2006/relationships";
constexpr std::string_view officeRelsNS =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships";

const std::string contentTypes =
    "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">\n"
    "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>\n"
    "<Default Extension=\"xml\" ContentType=\"application/xml\"/>\n"
    "<Override PartName=\"/xl/workbook.xml\" "
    "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>\n"
    "<Override PartName=\"/xl/worksheets/sheet1.xml\" "
    "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>\n"
    "</Types>";

std::string packageRels() {
    return "<Relationships xmlns=\"" + std::string(packageRelsNS) + "\">\n<Relationship Id=\"rId1\" Type=\"" +
           std::string(officeRelsNS) + "/officeDocument\" Target=\"xl/workbook.xml\"/>\n</Relationships>";
}

std::string workbook() {
    return "<workbook xmlns=\"" + std::string(mainNS) + "\" xmlns:r=\"" + std::string(officeRelsNS) +
           "\">\n<sheets><sheet name=\"Ergebnis\" sheetId=\"1\" r:id=\"rId1\"/></sheets>\n</workbook>";
}

std::string workbookRels() {
    return "<Relationships xmlns=\"" + std::string(packageRelsNS) + "\">\n<Relationship Id=\"rId1\" Type=\"" +
           std::string(officeRelsNS) + "/worksheet\" Target=\"worksheets/sheet1.xml\"/>\n</Relationships>";
}

// A whole number with an optional sign, within 64 bits: its canonical text.
std::optional<std::string> wholeNumber(std::string_view text) {
    std::string_view digits = text;
    const bool negative = digits.starts_with('-');
    if (digits.starts_with('+') || negative)
        digits.remove_prefix(1);
    if (digits.empty())
        return std::nullopt;
    for (char c : digits)
        if (c < '0' || c > '9')
            return std::nullopt;
    std::int64_t value = 0;
    const std::string signedText = (negative ? "-" : "") + std::string(digits);
    const auto [end, ec] = std::from_chars(signedText.data(), signedText.data() + signedText.size(), value);
    if (ec != std::errc() || end != signedText.data() + signedText.size())
        return std::nullopt;
    return std::to_string(value);
}

bool isHex(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

} // namespace

std::string ComparisonWorkbook::column(std::size_t index) {
    return std::string(1, static_cast<char>('A' + index));
}

std::string ComparisonWorkbook::escape(std::string_view text) {
    // 1. Characters outside XML 1.0 go; ill-formed bytes go with them.
    std::string kept;
    kept.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        std::size_t length = c < 0x80           ? 1
                             : (c >> 5) == 0x6  ? 2
                             : (c >> 4) == 0xE  ? 3
                             : (c >> 3) == 0x1E ? 4
                                                : 0;
        if (length == 0 || i + length > text.size()) {
            ++i;
            continue;
        }
        std::uint32_t cp = length == 1 ? c : length == 2 ? (c & 0x1F) : length == 3 ? (c & 0x0F) : (c & 0x07);
        bool good = true;
        for (std::size_t k = 1; k < length; ++k) {
            const auto cc = static_cast<unsigned char>(text[i + k]);
            if ((cc & 0xC0) != 0x80)
                good = false;
            cp = (cp << 6) | (cc & 0x3F);
        }
        if (!good) {
            ++i;
            continue;
        }
        const bool allowed = cp == 0x9 || cp == 0xA || cp == 0xD || (cp >= 0x20 && cp <= 0xD7FF) ||
                             (cp >= 0xE000 && cp <= 0xFFFD) || (cp >= 0x10000 && cp <= 0x10FFFF);
        if (allowed)
            kept.append(text.substr(i, length));
        i += length;
    }
    // 2. and 3.
    std::string out;
    out.reserve(kept.size() + 16);
    for (std::size_t i = 0; i < kept.size(); ++i) {
        const char c = kept[i];
        if (c == '_' && i + 6 < kept.size() && (kept[i + 1] == 'x' || kept[i + 1] == 'X') &&
            isHex(kept[i + 2]) && isHex(kept[i + 3]) && isHex(kept[i + 4]) && isHex(kept[i + 5]) &&
            kept[i + 6] == '_')
            out += "_x005F_";
        else if (c == '&')
            out += "&amp;";
        else if (c == '<')
            out += "&lt;";
        else if (c == '>')
            out += "&gt;";
        else
            out.push_back(c);
    }
    return out;
}

std::string ComparisonWorkbook::worksheet(const ComparisonReport& report) {
    std::vector<std::vector<std::string>> rows;
    rows.push_back({report.title});
    for (const auto& d : report.details)
        rows.push_back({d});
    rows.emplace_back();
    std::vector<std::string> header{"Status"};
    header.insert(header.end(), report.columns.begin(), report.columns.end());
    rows.push_back(header);
    const std::size_t H = rows.size();
    for (const auto& g : report.groups)
        for (const auto& r : g.rows) {
            std::vector<std::string> row{g.heading};
            row.insert(row.end(), r.begin(), r.end());
            rows.push_back(std::move(row));
        }
    const std::size_t N = header.size(), L = rows.size();

    std::string data;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const std::size_t number = r + 1;
        data += "<row r=\"" + std::to_string(number) + "\">";
        for (std::size_t i = 0; i < rows[r].size() && i < 26; ++i) {
            const std::string reference = column(i) + std::to_string(number);
            const auto numeric = number > H && i < header.size() && header[i] == "Instanzen"
                                     ? wholeNumber(rows[r][i])
                                     : std::nullopt;
            if (numeric)
                data += "<c r=\"" + reference + "\"><v>" + *numeric + "</v></c>";
            else
                data += "<c r=\"" + reference + "\" t=\"inlineStr\"><is><t xml:space=\"preserve\">" +
                        escape(rows[r][i]) + "</t></is></c>";
        }
        data += "</row>";
    }
    std::string out = "<worksheet xmlns=\"" + std::string(mainNS) + "\">\n";
    out += "<sheetViews><sheetView workbookViewId=\"0\"><pane ySplit=\"" + std::to_string(H) +
           "\" topLeftCell=\"A" + std::to_string(H + 1) +
           "\" activePane=\"bottomLeft\" state=\"frozen\"/></sheetView></sheetViews>\n";
    out += "<cols><col min=\"1\" max=\"2\" width=\"37\" customWidth=\"1\"/><col min=\"3\" max=\"3\" "
           "width=\"13\" "
           "customWidth=\"1\"/><col min=\"4\" max=\"" +
           std::to_string(N) + "\" width=\"25\" customWidth=\"1\"/></cols>\n";
    out += "<sheetData>" + data + "</sheetData>\n";
    out += "<autoFilter ref=\"A" + std::to_string(H) + ":" + column(std::min<std::size_t>(N, 26) - 1) +
           std::to_string(L) + "\"/>\n";
    out += "</worksheet>";
    return out;
}

std::vector<std::pair<std::string, std::string>> ComparisonWorkbook::entries(const ComparisonReport& report) {
    const auto part = [](const std::string& content) { return std::string(declaration) + content; };
    // The order the system's zip gave them from sorted names.
    return {{"[Content_Types].xml", part(contentTypes)},
            {"_rels/.rels", part(packageRels())},
            {"xl/_rels/workbook.xml.rels", part(workbookRels())},
            {"xl/workbook.xml", part(workbook())},
            {"xl/worksheets/sheet1.xml", part(worksheet(report))}};
}

std::string ComparisonWorkbook::render(const ComparisonReport& report) {
    const auto parts = entries(report);
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
    if (!buffer)
        throw WriteError("Die Tabelle konnte nicht gepackt werden.");
    // Kept past the archive's close, to read the packed bytes back.
    zip_source_keep(buffer);
    std::unique_ptr<zip_source_t, decltype(&zip_source_free)> keep(buffer, zip_source_free);
    zip_t* archive = zip_open_from_source(buffer, ZIP_TRUNCATE, &error);
    if (!archive) {
        zip_error_fini(&error);
        throw WriteError("Die Tabelle konnte nicht gepackt werden.");
    }
    const std::time_t now = std::time(nullptr);
    for (const auto& [name, content] : parts) {
        zip_source_t* source = zip_source_buffer(archive, content.data(), content.size(), 0);
        const zip_int64_t index = source ? zip_file_add(archive, name.c_str(), source, ZIP_FL_ENC_UTF_8) : -1;
        if (index < 0) {
            if (source)
                zip_source_free(source);
            zip_discard(archive);
            throw WriteError("Die Tabelle konnte nicht gepackt werden.");
        }
        zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE, 0);
        zip_file_set_mtime(archive, static_cast<zip_uint64_t>(index), now, 0);
    }
    if (zip_close(archive) != 0) {
        zip_discard(archive);
        throw WriteError("Die Tabelle konnte nicht gepackt werden.");
    }
    if (zip_source_open(buffer) != 0)
        throw WriteError("Die Tabelle konnte nicht gelesen werden.");
    zip_source_seek(buffer, 0, SEEK_END);
    const auto size = zip_source_tell(buffer);
    zip_source_seek(buffer, 0, SEEK_SET);
    std::string bytes(size > 0 ? static_cast<std::size_t>(size) : 0, '\0');
    const auto read = zip_source_read(buffer, bytes.data(), bytes.size());
    zip_source_close(buffer);
    if (read < 0 || static_cast<std::size_t>(read) != bytes.size())
        throw WriteError("Die Tabelle konnte nicht gelesen werden.");
    zip_error_fini(&error);
    return bytes;
}

} // namespace qel

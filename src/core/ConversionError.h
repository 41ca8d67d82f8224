#pragma once
// A value that cannot be converted: a text that is not a number, a frame field
// whose characters are not digits of the expected base, a list with no selected
// entry where a number is needed.
#include <stdexcept>
#include <string>

namespace zb40 {

class ConversionError : public std::runtime_error {
public:
    // `text` is the text that failed; `where` names the field and its frame
    // positions when the failure comes from a frame (empty otherwise).
    ConversionError(std::string text, std::string where = {})
        : std::runtime_error(describe(text, where)), text_(std::move(text)), where_(std::move(where)) {}

    const std::string &text() const noexcept { return text_; }
    const std::string &where() const noexcept { return where_; }

private:
    static std::string describe(const std::string &text, const std::string &where) {
        std::string m = "'" + text + "' is not a valid number";
        if (!where.empty()) m += " (" + where + ")";
        return m;
    }
    std::string text_;
    std::string where_;
};

} // namespace zb40

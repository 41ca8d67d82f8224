#pragma once
// The settings sheet ("Karta ustawień modułu ZB40"): what an installer hands
// over after programming a module, as a structure that a printer or a PDF
// writer lays out. Every label, unit and item text is the window's own (the
// settings descriptions); the event codes form a table of one row per event,
// for the monitoring station. UTF-8.
#include "core/ModuleSettings.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zb40 {

inline constexpr std::string_view kSheetTitle = "Karta ustawień modułu ZB40";
// A PIN that the sheet does not print.
inline constexpr std::string_view kHiddenPin = "••••";

struct SheetLine {
    std::string label; // as the window shows it, on one line (some end with a colon)
    std::string value;
};

// One group box of the window and its parameters, in the window's order.
struct SheetSection {
    std::string caption;
    std::vector<SheetLine> lines;
};

// One event of the event-code grid: its code and its receivers.
struct SheetEvent {
    std::string name;      // "Awaria zasil. zewn.", "Wejście 1: rozwarcie"
    std::string code;      // as the code's box shows it
    std::string mainPhone; // "tak" / "nie"
    std::string customerPhone;
};

// The PINs that go with the settings, when they are known: those typed in the
// window, or those held by a module frame. Settings files carry none.
struct SheetPins {
    std::string modulePin;   // PIN 1
    bool change = false;     // a PIN change written with the settings
    std::string simPin;      // PIN 2, with a change only
    std::string newPin;      // PIN 3, with a change only
};

// What a monitoring station files a site under. Each is text from outside the
// program (the installer types it); an empty one is printed as a line to fill
// in by hand.
struct SheetSite {
    std::string site;       // the site's name
    std::string address;    // the site's address
    std::string simNumber;  // the phone number of the module's SIM card
    std::string subscriber; // the site's subscriber number at the station
    std::string installer;  // the installer's firm
};

// The longest site text the sheet takes, in characters: a few lines of the
// page's width at most, so that the station's page keeps its layout.
inline constexpr std::size_t kSheetSiteMaxLength = 100;

struct SheetRequest {
    std::string origin;                 // where the settings come from (a whole sentence's value)
    std::string outcome;                // a write's outcome, for settings from the history; else empty
    std::string moduleVersion;          // the module's software version; empty when unknown
    std::string printedAt;              // the date and time of printing
    std::optional<SheetPins> pins;
    bool showPins = false;              // print the PINs themselves instead of kHiddenPin
    SheetSite site;
};

struct SettingsSheet {
    std::string title;
    std::vector<SheetLine> header;       // origin, outcome, module version, date printed
    std::vector<SheetSection> sections;  // the window's groups, the event codes' group excepted
    std::string eventsCaption;           // the event codes' group
    std::vector<std::string> eventHeadings; // the table's column headings
    std::vector<SheetEvent> events;
    std::string siteCaption;             // the station's data of the site
    std::vector<SheetLine> site;         // a line with an empty value is filled in by hand
    std::string notesCaption;            // room for notes
    std::vector<std::string> signatures; // the installer's and the customer's
};

// Labels of the header.
inline constexpr std::string_view kSheetOrigin = "Źródło ustawień";
inline constexpr std::string_view kSheetOutcome = "Wynik programowania";
inline constexpr std::string_view kSheetModuleVersion = "Wersja oprogramowania modułu";
inline constexpr std::string_view kSheetPrintedAt = "Data wydruku";
// A phone number or an event code that holds nothing.
inline constexpr std::string_view kSheetNone = "—";

SettingsSheet settingsSheet(const ModuleSettings &settings, const SheetRequest &request);

// A sheet line as one line of text: "Czas blokady wejść: 30 min.".
std::string sheetLineText(const SheetLine &line);

// The PINs a module frame holds (positions as the module keeps them): the
// module's PIN, and with a PIN change (state "03") the SIM card's and the new
// one. Empty when the frame is too short to hold them.
std::optional<SheetPins> framePins(std::string_view frame);

} // namespace zb40

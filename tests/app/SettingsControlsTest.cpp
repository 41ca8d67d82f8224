// The map between the window's controls and the settings: every member of
// ModuleSettings has exactly one control, that control carries the member's
// name, and every field control of the window is in the map. Then what each
// scope of applySettings writes.
#include "WindowFixture.h"

#include "SettingsComparison.h"
#include "SettingsSamples.h"

#include "app/SettingsControls.h"

#include <map>
#include <set>
#include <string>
#include <string_view>

using namespace zb40;

namespace {

// The name the core gives a member, looked up in the tables of its kind.
template <class V, class... Tables>
std::string nameIn(V ModuleSettings::*member, const Tables &...tables) {
    std::string name;
    const auto find = [&](const auto &table) {
        for (const auto &f : table)
            if (f.member == member) name = f.name;
    };
    (find(tables), ...);
    return name;
}
std::string nameOf(std::string ModuleSettings::*m) { return nameIn(m, kTextFields); }
std::string nameOf(int ModuleSettings::*m) { return nameIn(m, kListFields); }
std::string nameOf(bool ModuleSettings::*m) { return nameIn(m, kFlagFields, kChoiceFields); }

TEST_F(WindowTest, MapPairsEveryMemberOnceWithTheControlOfItsName) {
    std::map<std::string, int> members; // name → entries in the map
    std::set<const QWidget *> controls;
    forEachControlField([&](const auto &f) {
        const std::string name = nameOf(f.member);
        ASSERT_FALSE(name.empty()) << "a member that no table of ModuleSettings lists";
        ++members[name];
        const QWidget *control = &controlOf(*w, f);
        EXPECT_TRUE(controls.insert(control).second) << name << ": its control holds another member too";
        EXPECT_EQ(control->objectName().toStdString(), name);
    });

    std::set<std::string> all;
    const auto list = [&all](const auto &table) {
        for (const auto &f : table) all.insert(std::string(f.name));
    };
    list(kTextFields);
    list(kListFields);
    list(kFlagFields);
    list(kChoiceFields);
    EXPECT_EQ(all.size(), 99u); // ModuleSettings has 99 members
    for (const std::string &name : all) EXPECT_EQ(members[name], 1) << name;
    EXPECT_EQ(members.size(), all.size());

    // Every field control the window holds, found by its type, is in the map.
    std::set<const QWidget *> found;
    for (const QWidget *c : w->findChildren<MaskedEdit *>()) found.insert(c);
    for (const QWidget *c : w->findChildren<ListChoice *>()) found.insert(c);
    for (const QWidget *c : w->findChildren<FlagBox *>()) found.insert(c);
    for (const QWidget *c : w->findChildren<ChoiceButton *>()) found.insert(c);
    EXPECT_EQ(found, controls);
}

// The PINs and CheckBox1 only for the design defaults; a group with no button
// set cleared by a file, kept by a module read; the settings' own SMS centre,
// Pk2 enabled by CheckBox2 and CheckBox3 by the test kind whatever the scope.
TEST_F(WindowTest, EachScopeWritesItsFieldsAndKeepsTheRules) {
    struct Case {
        SettingsScope scope;
        bool network;        // the settings select RadioERA; otherwise no network
        bool writesSession;  // OldPIN, OperPIN, NewPIN, CheckBox1
        bool keepsNetwork;   // with no network set, RadioIDEA stays checked
    };
    for (const Case &c : {Case{SettingsScope::Everything, true, true, false},
                          Case{SettingsScope::Everything, false, true, false},
                          Case{SettingsScope::FileRecord, true, false, false},
                          Case{SettingsScope::FileRecord, false, false, false},
                          Case{SettingsScope::ModuleFrame, true, false, false},
                          Case{SettingsScope::ModuleFrame, false, false, true}}) {
        const std::string where = "scope " + std::to_string(int(c.scope)) + (c.network ? ", ERA" : ", no network");
        TForm1 &window = *w;
        window.RadioIDEA->setValue(true);
        window.OldPIN->setValue("1111");
        window.OperPIN->setValue("2222");
        window.NewPIN->setValue("3333");
        window.CheckBox1->setValue(true);

        ModuleSettings s = zb40test::distinctSettings(); // ERA with another SMS centre, CLIP test, CheckBox2 ticked
        s.RadioERA = c.network;
        s.OldPIN = "4444";
        s.OperPIN = "5555";
        s.NewPIN = "6666";
        s.CheckBox1 = false;
        window.applySettings(s, c.scope);

        ModuleSettings expected = s;
        if (!c.writesSession) {
            expected.OldPIN = "1111";
            expected.OperPIN = "2222";
            expected.NewPIN = "3333";
            expected.CheckBox1 = true;
        }
        expected.RadioIDEA = !c.network && c.keepsNetwork;
        EXPECT_TRUE(zb40test::sameSettings(window.settings(), expected)) << where;
        EXPECT_EQ(window.MaskEdit1->value(), "+48738234567") << where;
        EXPECT_EQ(window.OperPIN->isEnabled(), !c.writesSession) << where; // CheckBox1's reaction
        EXPECT_FALSE(window.RadioButton3->isEnabled()) << where;
        EXPECT_FALSE(window.RadioButton4->isEnabled()) << where;
        EXPECT_TRUE(window.CheckBox3->isEnabled()) << where; // "CLIP"

        // Then settings with an SMS test kind and no fault signal.
        s.RodzTest = 2;
        s.CheckBox2 = false;
        window.applySettings(s, c.scope);
        EXPECT_TRUE(window.RadioButton3->isEnabled() && window.RadioButton4->isEnabled()) << where;
        EXPECT_FALSE(window.CheckBox3->isEnabled()) << where;
        EXPECT_TRUE(window.CheckBox3->value()) << where;
    }
}

} // namespace

// The hints (tooltips). A hint of several lines shows them one under the
// other. A control without a hint of its own shows the hint of the nearest
// enclosing panel or group that has one (Qt passes the tooltip request on to
// the parent): the receiver flags show the hint of their row.
#include "app/TForm1.h"

#include "app/fields/ChoiceButton.h"
#include "app/fields/FlagBox.h"
#include "app/fields/ListChoice.h"
#include "app/fields/MaskedEdit.h"
#include "app/fields/PortBox.h"

#include <QGroupBox>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>

#include <initializer_list>

namespace zb40 {
namespace {

// Gives the window's controls their Polish tooltips in two passes, one for the design and one for
// start-up. Neither pass creates anything: both dereference the TForm1 fields directly, so the
// controls, including the whole event grid, must be built before either runs. Single-line hints
// are decoded from UTF-8 by text, while lines decodes several parts and joins them with newlines,
// without one at the end. The passes set different controls, so neither overwrites a hint of the
// other. The texts describe limits and dependencies of the module, but nothing here enforces them.
QString lines(std::initializer_list<const char *> parts) {
    QStringList l;
    for (const char *p : parts) l << QString::fromUtf8(p);
    return l.join(QLatin1Char('\n'));
}

// Decodes as UTF-8 because the literals hold Polish letters, which a Latin-1 conversion would
// garble. Returning a QString also lets callers fill in a number with arg.
QString text(const char *s) { return QString::fromUtf8(s); }

} // namespace

// Hints that belong to the window's design (set while it is built).
void TForm1::setDesignHints() {
    GroupPolaczenie->setToolTip(text("Okienko pozwala ustawić parametry połączenia komputera z modułem programowanym"));
    Port->setToolTip(text("Numer portu COM do którego podłączony jest moduł abonencki ZB40"));
    ButtonInit->setToolTip(text("Inicjuje połączenie pomiędzy komputerem i programowanym modułem ZB40"));
    GroupDaneModulu->setToolTip(text("Ustawienia programowanego modułu abonenckiego ZB40"));
    Button29->setToolTip(text("Załadowanie ustawień z pliku"));
    Button30->setToolTip(text("Zapis ustawień do pliku"));
    ButtonHistoria->setToolTip(text("Historia programowania modułów"));
    Button34->setToolTip(text("Odczyt ustawień z modułu ZB40 (wymaga poprawnego kodu PIN1)"));
    Button1->setToolTip(text("Zapis ustawień do modułu ZB40 (wymaga poprawnego kodu PIN1)"));
    Postep->setToolTip(text("Pasek postępu procesu programowania ustawień modułu ZB40"));
    StatusBar1->setToolTip(text("Pasek statusu - tu wyświetlane są informacje o bieżącym stanie aplikacji"));

    OperPIN->setToolTip(text("Dotychczasowy  PIN karty SIM"));
    NewPIN->setToolTip(text("Docelowy PIN modułu i karty SIM"));
    MaskEdit1->setToolTip(text("Wpisz numer centrum SMS (jeśli inny niż przypisany przez wybór operatora)"));
    RadioPLUS->setToolTip(text("Zaznacz jeśli moduł będzie pracował w sieci PLUS GSM"));
    RadioIDEA->setToolTip(text("Zaznacz jeśli moduł będzie pracował w sieci GSM IDEA"));
    RadioERA->setToolTip(text("Zaznacz jeśli moduł będzie pracował w sieci ERA GSM"));
    Prog1->setToolTip(text("Wpisz numer dodatkowego telefonu programującego nr1"));
    Prog2->setToolTip(text("Wpisz numer dodatkowego telefonu programującego nr2"));
    KodTest->setToolTip(text("Dwuznakowy kod stałego testu okresowego"));
    // The hours and minutes boxes form one interval, so both hints say that 0:00 switches the
    // periodic tests off; the zero has to be in both boxes. Keep the two texts in step.
    CzasTestGodz->setToolTip(
        text("Czas pomiędzy kolejnymi sygnałami tesowymi (godziny). Ustawienie 0:00 wyłącza testy okresowe"));
    CzasTestKwad->setToolTip(
        text("Czas pomiędzy kolejnymi sygnałami tesowymi (minuty). Ustawienie 0:00 wyłącza testy okresowe"));
    // Buttons 1 and 3 stand for the relay switched on, 2 and 4 for it switched off, so each text
    // is shared by two buttons.
    for (ChoiceButton *b : {RadioButton1, RadioButton3}) b->setToolTip(text("Przekaźnik załączony (zwarty)"));
    for (ChoiceButton *b : {RadioButton2, RadioButton4}) b->setToolTip(text("Przekaźnik wyłączony (rozwarty)"));
    CheckBox2->setToolTip(text("Zaznacz gdy zwarcie zestyków ma informować o niewłaściwej pracy komórki"));

    // Only the return of external power is covered here; the hints of PF and LB come from
    // setStartUpHints.
    PFp->setToolTip(text("Kod powrotu zasilania zewnętrznego (układ monitoruje stan wejścia \"PF\" i przesyła "
                         "informację o powrocie zasilania)"));
    // Both arrays are ordered by input number, which runs against the member numbers: input n is
    // the member numbered 9 - n. This must match the column order of the event grid, or a tooltip
    // would name a different input than the heading above the box.
    const std::array<MaskedEdit *, 8> opening{IN8, IN7, IN6, IN5, IN4, IN3, IN2, IN1};
    const std::array<MaskedEdit *, 8> closing{IN8p, IN7p, IN6p, IN5p, IN4p, IN3p, IN2p, IN1p};
    for (int input = 1; input <= 8; ++input) {
        // Inputs count from 1 and the array from 0: input 1 takes opening[0], which is IN8, and
        // input 8 takes opening[7], which is IN1.
        opening[input - 1]->setToolTip(text("Kod rozwarcia wejścia %1").arg(input));
        closing[input - 1]->setToolTip(text("Kod zwarcia wejścia %1").arg(input));
    }
    // The tamper contact is the module's ninth input. It stays outside the loop because its texts
    // also name the sensor.
    SB->setToolTip(text("Kod rozwarcia wejścia 9 (podłaczenie czujnika sabotażu)"));
    SBp->setToolTip(text("Kod zwarcia wejścia 9 (wejście czujnika sabotażu)"));
}

// The multi-line hints and the other hints set by the start-up reaction.
void TForm1::setStartUpHints() {
    RodzTest->setToolTip(lines({
        "SMS (res) - testy za pomocą wiadomości SMS (kasowanie czasu testu przez alarm);",
        "CLIP (res) - testy za pomocą CLIP-ów (kasowanie czasu testu przez alarm;",
        "SMS - testy za pomocą SMS (bez kasowania czasu testu przez alarm);",
        "CLIP - testy za pomocą CLIP (bez kasowania czasu testu przez alarm);",
    }));
    TypTest->setToolTip(lines({
        "\"Stały kod\" - kod testu wybrany przez operatora;",
        "\"Pomiar mocy\" - narzucony kod testu T1 ... T4 - zawiera on",
        "informacje o poziomie sygnału GSM u abonenta",
    }));
    // This hint and the next two describe one mechanism: more messages from an input than the
    // limit, within the limiting time, block that input until the blocking time has passed. A
    // change in one text usually concerns all three.
    LimitSms->setToolTip(lines({
        "\"Limit SMS\" - przekroczenie zaprogramowanej liczby SMS wysłanych z jednego wejścia",
        "w czasie określonym przez \"czas ograniczenia\" spowoduje zablokowanie danego wejścia",
        "na czas określony \"czasem blokady\"",
    }));
    LimitCzas->setToolTip(
        text("\"Czas ograniczenia\" - czas w którym ilość SMS-ów (Limit SMS) spowoduje zablokowanie danego wejścia"));
    CzasBlok->setToolTip(text("\"Czas blokady\" - czas po którym zostanie odblokowane automatycznie wejście, którego "
                              "limit SMS był przekroczony"));
    // This is the waiting time that the hint of MaskEditZapas refers to: without a delivery
    // confirmation by then, the message goes to the backup number.
    CzasPrzel->setToolTip(lines({
        "\"Czas przełączenia na numer dodatkowy\" - czas po którym, w przypadku braku",
        "potwierdzenia dostarczenia SMS nadajnik wyśle sygnał na numer \"telefonu dodatkowego SMS\"",
    }));
    // The minutes and hours boxes together set the delay before a power failure is reported, the
    // same delay the PF hint mentions. The two texts differ only in the unit.
    CzasZas->setToolTip(lines({
        "Czas po jakim nadajnik wyśle do stacji monitorowania informację o zaniku zasilania zewnętrznego (minuty)",
        "",
        "Ustawienie 0:00 wyłącza sygnalizację awarii zasilania",
    }));
    CzasZasGodz->setToolTip(lines({
        "Czas po jakim nadajnik wyśle do stacji monitorowania informację o zaniku zasilania zewnętrznego (godziny)",
        "",
        "Ustawienie 0:00 wyłącza sygnalizację awarii zasilania",
    }));
    // Ringing time and the time allowed for setting up the call are separate settings: this one
    // concerns how long the station is rung, CzasClip how long to wait when no connection comes
    // about.
    CzasPol->setToolTip(lines({
        "Czas przez który wysyłany będzie sygnał dzwonienia do stacji monitorowania",
        "- minimalny czas 10 sekund (zalecane ze względu na pracę systemu GSM)",
    }));
    CzasClip->setToolTip(lines({
        "Czas po jakim zostanie przerwane nawiązywanie połączenia przy braku zestawienia",
        "(marszruta, brak sygnału dzwonienia) - zalecany czas conajmniej 30 sekund",
    }));
    IloscProb->setToolTip(text("Ilość powtórzeń CLIP w przypadku braku potwierdzenia"));
    OkresProb->setToolTip(text("Czas pomiędzy kolejnymi próbami wysłania CLIP"));

    // Parts without a comma between them are joined by the language into one literal, so the last
    // two pieces make a single tooltip line. Adding a comma there would break the sentence in two.
    RowRozwarcia->setToolTip(lines({
        "Panel ustawień kodów zdarzeń dla wejść alarmowych przy przejściu ze stanu zwarcia do stanu rozwarcia",
        "W przypadku gdy wejścia mają być typu NC kody tu wpisane będą kodami alarmów (dla NO - kody powrotów z "
        "alarmów)",
    }));
    // The roles are swapped against RowRozwarcia: for an NC input closing means the return from an
    // alarm, for an NO input it means the alarm itself.
    RowZwarcia->setToolTip(lines({
        "Panel ustawień kodów zdarzeń dla wejść alarmowych przy przejściu ze stanu rozwarcia do stanu zwarcia",
        "W przypadku gdy wejścia mają być typu NC kody tu wpisane będą kodami powrotów z alarmów (dla NO - kody "
        "alarmów)",
    }));
    // One text serves both the opening and the closing row of a receiver. Setting it on the row is
    // enough, as the flags get no hint in either pass, while the code boxes have their own hints
    // and so hide the hint of their row.
    const QString mainPhone = lines({
        "Wybór zdarzeń sygnalizowanych na numer \"głównego telefonu odbiorczego SMS\"",
        "Zaznacz, które z powyższych zdarzeń mają być przesyłane do stacji monitorowania",
    });
    const QString customer = lines({
        "Wybór zdarzeń sygnalizowanych na numer \"klienta\"",
        "Zaznacz, które zdarzenia mają być przesyłane na ustalony numer np. numer klienta",
    });
    RowGlownyRozw->setToolTip(mainPhone);
    RowGlownyZw->setToolTip(mainPhone);
    RowKlientRozw->setToolTip(customer);
    RowKlientZw->setToolTip(customer);
    PF->setToolTip(lines({
        "Kod alarmu awarii zasilania zewnętrznego - układ monitoruje stan wejścia \"PF\";",
        "przesyła informację o awarii po zaprogramowanym czasie opóźnienia (\"Opóźn. sygn. zasil.\")",
    }));
    // Alarm and recovery are described together because this event has no closing code. The two
    // thresholds differ, 10.8 V for the alarm and 11.4 V for resuming work, so a voltage between
    // them does not end the low-battery state.
    LB->setToolTip(lines({
        "Kod alarmu oznaczajcy spadek napięcia akumulatora poniżej 10,8V;",
        "Moduł powtarza sygnał 6 razy co 3 godziny, poczym wyłącza modem GSM;",
        "Po powrocie napięcia na baterii do wartości 11,4V moduł rozpoczyna normalną pracę",
    }));
    // The text sends the user to the box above on the screen, so it depends on the layout and
    // needs rewording if the fields are moved.
    MaskEditClip->setToolTip(lines({
        "Wpisz numer telefonu stacji odbiorczej na który będą przesyłane sygnały testu okresowego w formie CLIP-ów",
        "(jeśli zarówno test SMS jak i CLIP jest odbierany przez jeden numer, należy wpisać numer z okienka powyżej)",
    }));
    MaskEditGlowny->setToolTip(lines({
        "Wpisz numer telefonu stacji odbiorczej na który będą przesyłane kody zdarzeń alarmowych oraz testów "
        "okresowych",
        "(podstawowy numer odbiorczy SMS)",
    }));
    MaskEditZapas->setToolTip(lines({
        "Wpisz numer telefonu zapasowego (awaryjnego) na który będą przesyłane informacje o zdarzeniach w przypadku",
        "gdy informacje wysyłane na \"numer główny\" nie zostają potwierdzone w określonym czasie od wysłania",
    }));
    // The selected events are those ticked in the two customer rows of the event grid,
    // RowKlientRozw and RowKlientZw.
    MaskEditKlient->setToolTip(text("Wpisz numer dodatkowego telefonu odbiorczego np. telefonu klienta - na numer ten "
                                    "będą wysyłane tylko wybrane kody zdarzeń"));
    MaskEdit2->setToolTip(lines({
        "Wstaw numer głównego telefonu programującego,",
        "z którego można będzie programować zdalnie wszystkie parametry modułu",
    }));
    // Reading and writing both depend on this code, which is why the hints of Button34 and Button1
    // ask for a correct PIN.
    OldPIN->setToolTip(lines({
        "Obecny PIN modułu;",
        "wpisanie niewłaściwego kodu uniemożliwi zczytanie i zaprogramowanie parametrów",
    }));
    // The order of events matters here: the new code, PIN3, takes effect only when the module is
    // first started, and from then on it is the PIN1 asked for when settings are changed. Until
    // that start the previous codes still apply.
    CheckBox1->setToolTip(lines({
        "Zaznacz to pole w przypadku gdy programujesz moduł do współpracy z nową kartą SIM",
        "Funkcja ta umożliwia zmianę PIN karty SIM z dotychczasowego (przyznanego przez operatora)",
        "na kod, który chcemy by karta posiadała.",
        "Kod ten (okienko PIN3) jest również kodem modułu,",
        "który jest w nim zapamiętany i podawany do karty SIM w trakcie inicjalizacji komórki",
        "",
        "UWAGA!",
        "Faktyczna zmiana kodów PIN karty SIM i modułu następuje dopiero przy pierwszym uruchomieniu modułu ZB40 !",
        "Od tego momentu kod PIN3 staje się kodem PIN1.",
        "PIN1 jest wymagany przy zmianach ustawienia parametrów modułu abonenckiego",
    }));
    // Ticking the box turns the extra SMS off rather than on, so the wording must stay negative.
    // The firmware condition is only told to the user; this method does not check it.
    CheckBox3->setToolTip(lines({
        "Zaznacz to pole jeśli nie chcesz aby moduł wysyłał dodatkowy sygnał testowy SMS w przypadku,",
        "kiedy test w formie CLIP nie został poprawnie odebrany i potwierdzony przez stację odbiorczą GSM",
        "",
        "Uwaga!!!    Funkcja działa tylko w modułach ZB40 z wersją oprogramowaia 19 lub wyższą !",
    }));
}

} // namespace zb40

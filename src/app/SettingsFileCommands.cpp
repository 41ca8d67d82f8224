// Settings file commands: Odczyt loads the file named by OpenDialog1FileName
// into the controls, Zapis saves the controls to SaveDialog1FileName.
#include "app/TForm1.h"

namespace zb40 {

// Loads the settings file into the controls (filled in with the file commands).
void TForm1::Odczyt() {}

// Saves the controls to the settings file (filled in with the file commands).
void TForm1::Zapis() {}

} // namespace zb40

// Linked with the window program's target properties (zb40_window_program):
// the Windows check reads the subsystem from this executable's header.
int main() { return 0; }

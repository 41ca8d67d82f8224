# zb40_window_program(<target>): what makes a program one with a window rather
# than one for a console. On Windows it is a GUI-subsystem program: started
# from Explorer or the Start menu it opens no console window beside its own, so
# no console can be closed under it, and a logoff reaches it as a window
# message. (Elsewhere the property means nothing.) The window program and the
# Qt-free stand-in that the Windows check links take it from here alike.
function(zb40_window_program target)
  set_target_properties(${target} PROPERTIES WIN32_EXECUTABLE ON)
endfunction()

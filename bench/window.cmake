# velmora-bench-window: start-up to the first painted window, filling the lists, the window's memory by
# part, and input into the query box while large notes are read (X input through XTEST: Xlib).
if(TARGET velmoraui)
  find_package(X11 REQUIRED)
endif()
velmora_add_bench(velmora-bench-window window_bench.cpp BenchRecord.h ProcessMemory.h XKeys.h XKeys.cpp GUI
                  LINKS X11::X11 ${CMAKE_DL_LIBS})
# velmora-bench-step: a Down key in the entries list until the entry page and the scan have painted.
velmora_add_bench(velmora-bench-step step_bench.cpp BenchRecord.h GUI)

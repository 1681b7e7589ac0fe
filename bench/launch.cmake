# velmora-bench-launch: the reader beside GoldenDict on the same notes (as DSL dictionaries), launch to a
# visible window and whole-tree memory; it watches the windows through Xlib.
find_package(X11)
if(X11_FOUND)
  velmora_add_bench(velmora-bench-launch launch_bench.cpp BenchNotes.h BenchRecord.h ProcessMemory.h
                    LINKS X11::X11)
endif()

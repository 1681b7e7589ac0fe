velmora_add_test(tst_searchlist display/tst_searchlist.cpp support/ReaderFixture.h support/ErrorCheckedTest.h GUI)
velmora_add_test(tst_entryview display/tst_entryview.cpp support/ReaderFixture.h GUI)
# The page's behaviours on both page views; with VELMORA_SHOTS the demo's entries drawn side by side.
velmora_add_test(tst_pageparity display/tst_pageparity.cpp support/PageProbe.h GUI)
if(TARGET tst_pageparity)
  target_compile_definitions(tst_pageparity PRIVATE VELMORA_DEMO_DIR="${VELMORA_DEMO_DIR}")
endif()

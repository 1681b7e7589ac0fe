velmora_add_test(tst_searchlist display/tst_searchlist.cpp support/ReaderFixture.h support/ErrorCheckedTest.h GUI)
velmora_add_test(tst_entryview display/tst_entryview.cpp support/ReaderFixture.h GUI)
# The page's behaviours, each as a browser shows the same page.
velmora_add_test(tst_pageview display/tst_pageview.cpp support/PageProbe.h GUI)

# The web build's tests of the page (included by CMakeLists.txt when the build
# is emscripten's). They need two things from outside this build, which
# scripts/test-web gives: the native build's golden-case writer, and
# playwright-core from the npm registry (installed from package-lock.json).
set(QUORVEL_GOLDEN_CASES_PROGRAM "" CACHE FILEPATH
    "quorvel_golden_cases of a native x86 Linux build: writes the cases the page is held against")
set(QUORVEL_NODE_MODULES "" CACHE PATH "node_modules with playwright-core, which drives Chromium")
if(NOT QUORVEL_GOLDEN_CASES_PROGRAM OR NOT QUORVEL_NODE_MODULES)
  message(STATUS "The page's tests need QUORVEL_GOLDEN_CASES_PROGRAM and QUORVEL_NODE_MODULES (scripts/test-web)")
  return()
endif()

# One fixed seed, so that a difference found once is found again.
set(golden ${CMAKE_CURRENT_BINARY_DIR}/golden.txt)
add_test(NAME web_golden_cases_written
         COMMAND /bin/sh -c "\"$0\" 20261216 120000 > \"$1\"" ${QUORVEL_GOLDEN_CASES_PROGRAM} ${golden})
set_tests_properties(web_golden_cases_written PROPERTIES FIXTURES_SETUP web_golden)

add_test(NAME web_golden_cases_under_node
         COMMAND ${CMAKE_CROSSCOMPILING_EMULATOR} ${CMAKE_CURRENT_SOURCE_DIR}/golden-node.js
                 $<TARGET_FILE:quorvel_page_module> ${PROJECT_SOURCE_DIR}/web/page-calculation.js ${golden})
set_tests_properties(web_golden_cases_under_node PROPERTIES FIXTURES_REQUIRED web_golden TIMEOUT 300)

# The page in Chromium, and the screenshot for the README.
add_test(NAME web_page_in_chromium
         COMMAND ${CMAKE_CROSSCOMPILING_EMULATOR} ${CMAKE_CURRENT_SOURCE_DIR}/browser-test.js
                 ${QUORVEL_PAGE_DIR} ${golden} ${CMAKE_CURRENT_BINARY_DIR}/web-page.png)
set_tests_properties(web_page_in_chromium PROPERTIES
  FIXTURES_REQUIRED web_golden
  TIMEOUT 300
  ENVIRONMENT "NODE_PATH=${QUORVEL_NODE_MODULES}")

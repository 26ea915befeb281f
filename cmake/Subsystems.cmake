# orvana_subsystem(NAME DEPS ...): a static library orvana_NAME from every
# .cpp file in src/NAME. New files are picked up when the build runs again.
function(orvana_subsystem name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/${name}/*.cpp)
  if(sources)
    add_library(orvana_${name} STATIC ${sources})
    target_include_directories(orvana_${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(orvana_${name} PUBLIC ${ARG_DEPS})
  else()
    add_library(orvana_${name} INTERFACE)
    target_include_directories(orvana_${name} INTERFACE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(orvana_${name} INTERFACE ${ARG_DEPS})
  endif()
endfunction()

# One GoogleTest program per test folder: tests/NAME/*.cpp -> test_NAME, its
# cases named NAME.Suite.Case in CTest. A folder tests/NAME_PART/ (several
# helpers testing one subsystem) makes test_NAME_PART, also against orvana_NAME.
function(orvana_test_program folder library)
  file(GLOB sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/${folder}/*.cpp)
  if(sources)
    add_executable(test_${folder} ${sources})
    target_link_libraries(test_${folder} PRIVATE orvana_${library} GTest::gtest_main GTest::gmock)
    target_include_directories(test_${folder} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
    target_compile_definitions(test_${folder} PRIVATE
      ORVANA_TEST_DATA="${PROJECT_SOURCE_DIR}/tests/${folder}/data"
      ORVANA_BINARY="$<TARGET_FILE:orvana>")
    add_dependencies(test_${folder} orvana)
    gtest_discover_tests(test_${folder} TEST_PREFIX "${folder}." DISCOVERY_MODE PRE_TEST
      PROPERTIES LABELS "unit;${library}")
  endif()
endfunction()

function(orvana_unit_tests)
  foreach(name ${ARGN})
    orvana_test_program(${name} ${name})
    file(GLOB parts LIST_DIRECTORIES true CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/${name}_*)
    foreach(part ${parts})
      if(IS_DIRECTORY ${part})
        get_filename_component(folder ${part} NAME)
        orvana_test_program(${folder} ${name})
      endif()
    endforeach()
  endforeach()
endfunction()

# Script tests: each tests/script/*.txt is a program with its expected output,
# checked by tests/script/run_script_test.sh through `orvana eval -f`.
function(orvana_script_tests)
  set(driver ${PROJECT_SOURCE_DIR}/tests/script/run_script_test.sh)
  if(NOT EXISTS ${driver})
    return()
  endif()
  file(GLOB cases CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/script/*.txt)
  foreach(case ${cases})
    get_filename_component(stem ${case} NAME_WE)
    add_test(NAME script.${stem} COMMAND bash ${driver} $<TARGET_FILE:orvana> ${case})
    set_tests_properties(script.${stem} PROPERTIES LABELS "script")
  endforeach()
endfunction()

# Game tests: each tests/games/NAME/ is a text project with expected.txt, packed and
# played head-less by tests/games/run_game_test.sh.
function(orvana_game_tests)
  set(driver ${PROJECT_SOURCE_DIR}/tests/games/run_game_test.sh)
  if(NOT EXISTS ${driver})
    return()
  endif()
  # Measures the sound a game test made (--audio-out) against its audio.checks.
  add_executable(audio_check ${PROJECT_SOURCE_DIR}/tests/games/audio_check.cpp)
  add_dependencies(orvana audio_check)
  file(GLOB cases LIST_DIRECTORIES true CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/games/*)
  foreach(case ${cases})
    if(IS_DIRECTORY ${case} AND EXISTS ${case}/expected.txt)
      get_filename_component(name ${case} NAME)
      add_test(NAME games.${name}
               COMMAND bash ${driver} $<TARGET_FILE:orvana> ${case} $<TARGET_FILE:audio_check>)
      set_tests_properties(games.${name} PROPERTIES LABELS "games" SKIP_RETURN_CODE 77)
    endif()
  endforeach()
endfunction()

# Fuzz targets (tests/fuzz): every reader of outside input as a function of any bytes.
#
# ORVANA_FUZZ=ON (a clang build, `./do fuzz`): one libFuzzer program per target,
# fuzz_NAME, with the whole tree built for the fuzzer's coverage and the sanitizers.
#
# The sanitizer build (ORVANA_SANITIZE): one plain program, fuzz_driver, that
# feeds a target files, and a test per target that replays its seeds (our own
# tests' files and tests/fuzz/seeds/NAME) and its past findings
# (tests/fuzz/findings/NAME), so that no reader regresses unseen.
set(ORVANA_FUZZ_TARGETS game_data unscramble inflate script bmp png jpeg gif project replay ds_text rtf ini packet saved_game model sound)
set(fuzz_dir ${PROJECT_SOURCE_DIR}/tests/fuzz)

# The seed files of a target: its folder in tests/fuzz/seeds and the files of the
# repository with the given patterns.
function(orvana_fuzz_seeds out target)
  set(files "")
  foreach(pattern ${ARGN})
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/${pattern}
         ${PROJECT_SOURCE_DIR}/examples/${pattern})
    list(APPEND files ${found})
  endforeach()
  foreach(folder seeds findings)
    if(IS_DIRECTORY ${fuzz_dir}/${folder}/${target})
      list(APPEND files ${fuzz_dir}/${folder}/${target})
    endif()
  endforeach()
  set(${out} ${files} PARENT_SCOPE)
endfunction()

function(orvana_fuzz_all_seeds)
  orvana_fuzz_seeds(s_game_data game_data)
  orvana_fuzz_seeds(s_unscramble game_data)
  orvana_fuzz_seeds(s_inflate inflate)
  orvana_fuzz_seeds(s_script script *.osc script/*.txt script_runtime/*.txt)
  orvana_fuzz_seeds(s_bmp bmp)
  orvana_fuzz_seeds(s_png png games/*.png)
  orvana_fuzz_seeds(s_jpeg jpeg)
  orvana_fuzz_seeds(s_gif gif)
  orvana_fuzz_seeds(s_project project game.toml)
  orvana_fuzz_seeds(s_replay replay *.replay)
  orvana_fuzz_seeds(s_ds_text ds_text)
  orvana_fuzz_seeds(s_rtf rtf *.rtf)
  orvana_fuzz_seeds(s_ini ini)
  orvana_fuzz_seeds(s_packet packet)
  orvana_fuzz_seeds(s_saved_game saved_game)
  orvana_fuzz_seeds(s_model model *.d3d)
  orvana_fuzz_seeds(s_sound sound *.wav *.ogg *.mid)
  foreach(t ${ORVANA_FUZZ_TARGETS})
    set(ORVANA_FUZZ_SEEDS_${t} ${s_${t}} PARENT_SCOPE)
  endforeach()
endfunction()

if(ORVANA_FUZZ)
  foreach(t ${ORVANA_FUZZ_TARGETS})
    add_executable(fuzz_${t} ${fuzz_dir}/Fuzz_Targets.cpp ${fuzz_dir}/Fuzz_Entry.cpp)
    target_compile_definitions(fuzz_${t} PRIVATE ORVANA_FUZZ_TARGET="${t}")
    target_link_libraries(fuzz_${t} PRIVATE orvana_project orvana_runner)
    target_link_options(fuzz_${t} PRIVATE -fsanitize=fuzzer)
  endforeach()
  # The seed lists, for ./do fuzz to copy into each target's working corpus.
  orvana_fuzz_all_seeds()
  foreach(t ${ORVANA_FUZZ_TARGETS})
    string(REPLACE ";" "\n" lines "${ORVANA_FUZZ_SEEDS_${t}}")
    file(WRITE ${CMAKE_BINARY_DIR}/fuzz-seeds/${t}.txt "${lines}\n")
  endforeach()
elseif(ORVANA_SANITIZE)
  add_executable(fuzz_driver ${fuzz_dir}/Fuzz_Targets.cpp ${fuzz_dir}/Fuzz_Driver.cpp)
  target_link_libraries(fuzz_driver PRIVATE orvana_project orvana_runner)
  orvana_fuzz_all_seeds()
  foreach(t ${ORVANA_FUZZ_TARGETS})
    add_test(NAME fuzz.${t} COMMAND fuzz_driver ${t} ${ORVANA_FUZZ_SEEDS_${t}})
    set_tests_properties(fuzz.${t} PROPERTIES LABELS fuzz)
  endforeach()
endif()

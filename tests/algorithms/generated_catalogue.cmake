cmake_minimum_required(VERSION 3.25)
# Regenerates the catalogue sources from algorithms/catalogue/*.tsv into a
# scratch folder and fails when a committed source differs from its data,
# or when algorithms/entries/ holds a source that no data file makes.
# cmake -DPYTHON=... -DSOURCE_DIR=... -DSCRATCH=... -P generated_catalogue.cmake
file(REMOVE_RECURSE "${SCRATCH}")
execute_process(
    COMMAND "${PYTHON}" "${SOURCE_DIR}/scripts/gen-catalogue" --output "${SCRATCH}"
    RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "scripts/gen-catalogue failed (${status})")
endif()

file(GLOB generated RELATIVE "${SCRATCH}" "${SCRATCH}/AlgorithmList.inc" "${SCRATCH}/entries/*.cpp")
file(GLOB committed RELATIVE "${SOURCE_DIR}/algorithms" "${SOURCE_DIR}/algorithms/entries/*.cpp")
set(faults "")
foreach(name IN LISTS committed)
    if(NOT name IN_LIST generated)
        string(APPEND faults "\n  algorithms/${name}: no catalogue data makes it")
    endif()
endforeach()
foreach(name IN LISTS generated)
    execute_process(
        COMMAND "${CMAKE_COMMAND}" -E compare_files "${SCRATCH}/${name}" "${SOURCE_DIR}/algorithms/${name}"
        RESULT_VARIABLE differs)
    if(NOT differs EQUAL 0)
        string(APPEND faults "\n  algorithms/${name}: differs from ${SCRATCH}/${name}")
    endif()
endforeach()
if(faults)
    message(FATAL_ERROR "The committed catalogue sources do not match algorithms/catalogue/; "
                        "edit the .tsv files and run scripts/gen-catalogue:${faults}")
endif()

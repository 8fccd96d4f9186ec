# platform_facts(TARGET COLUMN...): the facts of TARGET's row in
# platforms.txt, as platform_<column>, from one reading of the table; fails
# for a target that is not there.
set(platform_table_reader ${CMAKE_CURRENT_LIST_DIR}/../platforms.sh)

function(platform_facts target)
    execute_process(COMMAND ${platform_table_reader} ${target} ${ARGN}
        OUTPUT_VARIABLE values OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE failed)
    if(failed)
        execute_process(COMMAND ${platform_table_reader} targets
            OUTPUT_VARIABLE targets OUTPUT_STRIP_TRAILING_WHITESPACE)
        string(REPLACE "\n" ", " targets "${targets}")
        message(FATAL_ERROR "PLATFORM=${target}: no ${ARGN} for it in platforms.txt; "
            "the platforms are ${targets}")
    endif()
    string(REPLACE "\n" ";" values "${values}")
    foreach(column value IN ZIP_LISTS ARGN values)
        set(platform_${column} "${value}" PARENT_SCOPE)
    endforeach()
endfunction()

# platform_emulator(TARGET): how this machine runs TARGET's Linux programs,
# as platform_emulator: qemu-user on the platform's processor model.
function(platform_emulator target)
    execute_process(COMMAND ${platform_table_reader} emulator ${target}
        OUTPUT_VARIABLE command OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
    separate_arguments(command UNIX_COMMAND "${command}")
    set(platform_emulator ${command} PARENT_SCOPE)
endfunction()

# platform_facts(TARGET COLUMN...): the facts of TARGET's row in
# platforms.txt, as platform_<column>; fails for a target that is not there.
set(platform_table_reader ${CMAKE_CURRENT_LIST_DIR}/../dist/platforms.sh)

function(platform_facts target)
    foreach(column IN LISTS ARGN)
        execute_process(COMMAND ${platform_table_reader} ${target} ${column}
            OUTPUT_VARIABLE value OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE failed)
        if(failed)
            execute_process(COMMAND ${platform_table_reader} targets
                OUTPUT_VARIABLE targets OUTPUT_STRIP_TRAILING_WHITESPACE)
            string(REPLACE "\n" ", " targets "${targets}")
            message(FATAL_ERROR "PLATFORM=${target}: no ${column} for it in platforms.txt; "
                "the platforms are ${targets}")
        endif()
        set(platform_${column} "${value}" PARENT_SCOPE)
    endforeach()
endfunction()

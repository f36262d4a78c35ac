# Runs lupdate over the sources into a copy of the English translation and fails when any
# text is left unfinished: a text added to the program without its translation, or changed.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
get_filename_component(name ${TS} NAME)
file(COPY ${TS} DESTINATION ${WORK})
string(REPLACE ";" "\n" list "${SOURCES}")
file(WRITE ${WORK}/sources.lst "${list}\n")
execute_process(COMMAND ${LUPDATE} ${OPTIONS} @${WORK}/sources.lst -ts ${WORK}/${name}
                RESULT_VARIABLE failed OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(failed)
    message(FATAL_ERROR "lupdate failed:\n${out}")
endif()
file(STRINGS ${WORK}/${name} unfinished REGEX "type=\"unfinished\"")
list(LENGTH unfinished count)
if(count GREATER 0)
    file(READ ${WORK}/${name} ts)
    string(REGEX MATCHALL "<source>[^<]*</source>\n[ ]*<translation type=\"unfinished\"" missing
           "${ts}")
    message(FATAL_ERROR "${count} texts have no English translation (run the "
                        "update_translations target, then translate them in ${TS}):\n${missing}")
endif()
message(STATUS "every text has its English translation")

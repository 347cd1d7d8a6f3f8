# Lays a manual page out as plain text, as man shows it in a terminal of 78 columns, without
# bold or underlining: cmake -DGROFF=... -DPAGE=... -DTEXT=... -P manualtext.cmake
execute_process(COMMAND ${GROFF} -man -Tutf8 -P-c -P-b -P-u -rLL=78n ${PAGE}
                OUTPUT_FILE ${TEXT} COMMAND_ERROR_IS_FATAL ANY)

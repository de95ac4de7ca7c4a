# Run by "cmake -P" after qhelpgenerator: the help collection stores when it was made
# (CreationTime, LastRegisterTime) and the help file's modification time (TimeStampTable),
# so two builds of the same sources would differ. This writes PLUVIAR_EPOCA's time in all
# three places and gives both files that modification time, so that the time the
# collection records for Ajuda.qch is still the file's own.
#   -DSQLITE3=<sqlite3> -DCOLECAO=<Ajuda.qhc> -DDOCUMENTO=<Ajuda.qch> -DEPOCA=<seconds>
foreach(_variavel SQLITE3 COLECAO DOCUMENTO EPOCA)
  if(NOT DEFINED ${_variavel})
    message(FATAL_ERROR "DataFixaAjuda.cmake: falta -D${_variavel}")
  endif()
endforeach()
if(NOT EPOCA MATCHES "^[0-9]+$")
  message(FATAL_ERROR "DataFixaAjuda.cmake: a época \"${EPOCA}\" não é um número de segundos")
endif()

# string(TIMESTAMP) gives SOURCE_DATE_EPOCH's time when it is set.
set(ENV{SOURCE_DATE_EPOCH} ${EPOCA})
string(TIMESTAMP _iso "%Y-%m-%dT%H:%M:%S" UTC)
execute_process(
  COMMAND ${SQLITE3} ${COLECAO}
    "UPDATE SettingsTable SET Value = ${EPOCA} WHERE Key = 'CreationTime';
     UPDATE SettingsTable SET Value = '${_iso}.000' WHERE Key = 'LastRegisterTime';
     UPDATE TimeStampTable SET TimeStamp = '${_iso}';"
  COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND touch -d @${EPOCA} ${DOCUMENTO} ${COLECAO} COMMAND_ERROR_IS_FATAL ANY)

# Makes one record-manager file of the demo installation with KSTBTR:
#   cmake -DTOOL=kstbtr -DOUT=file -DLENGTH=n -DKEYS=key;key -DRECORDS=text
#         [-DOWNER=name] -P make_file.cmake
# RECORDS holds the records in the tool's text form, one a line.
set(create ${TOOL} create ${OUT} --record-length ${LENGTH} --replace)
foreach(key ${KEYS})
  list(APPEND create --key ${key})
endforeach()
get_filename_component(directory ${OUT} DIRECTORY)
file(MAKE_DIRECTORY ${directory})
execute_process(COMMAND ${create} RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "KSTBTR could not make ${OUT}")
endif()
execute_process(COMMAND ${TOOL} load ${OUT} INPUT_FILE ${RECORDS} RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "KSTBTR could not load ${RECORDS} into ${OUT}")
endif()
if(OWNER)
  execute_process(COMMAND ${TOOL} owner ${OUT} ${OWNER} RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "KSTBTR could not set the owner of ${OUT}")
  endif()
endif()

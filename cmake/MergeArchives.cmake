# cmake -DAR=ar -DSCRIPT=file.mri -P MergeArchives.cmake: runs an ar MRI script (several
# static libraries into one archive), failing when ar does.
execute_process(COMMAND ${AR} -M INPUT_FILE ${SCRIPT} RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "ar -M ${SCRIPT} failed: ${result}")
endif()

# Fails when TARGET links FORBIDDEN, directly or through what it links (LINKED, comma-separated).
cmake_minimum_required(VERSION 3.25)
string(REPLACE "," ";" linked "${LINKED}")
if(FORBIDDEN IN_LIST linked)
  message(FATAL_ERROR "${TARGET} links ${FORBIDDEN}: ${LINKED}")
endif()
message(STATUS "${TARGET} links ${LINKED}, not ${FORBIDDEN}")

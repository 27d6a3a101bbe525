# The text cipher's key and code table are settings of the build. Code texts
# already stored in "email.ini" files can only be read back with the values
# they were written with, so these defaults were chosen once and must never
# change. A deployment that wants its own values sets both at configure time.
set(TEF_CIPHER_KEY "up*Pa2U!uH31SboA2yUNb5DJPcG"
    CACHE STRING "27 printable characters keying the text cipher")
set(TEF_CIPHER_TABLE
    "DH7eYU7tbpu7H56gEtZUJaz31vs5425trToaRIo7hFBnjHhBMMzlDabeNwTa0hNGYMkVeLnvtWdzmeIoaJC79qCjvTAOiDcz6CWg60GdQAKeuRYX99CmurFZxaX1F6VHBrDZCkiFFLjdS93S4vtrPXrQw3UvZmBC1CH3EKKdQ3WhLmaTyYzpqHHbtzHph69TebVI6AhWhEoOYEJDcXcIkSEGHAu30j3aWIP1OckPOl9OnhnVeuKyL2j4iVrJh44hhavBWKDDVY72kzhnslqGdLHIOJZoPFr5UGObMfkRfR4g7Tvx6cFPa9hSVusPK4Jzhs7Pod1zza3dvhNuezv4712ollii02HDMR2hCoqpHUMj3r801wiAuMjL3yo36i2GlYoR15WF8dPLTFjcThkQmfUsg2QhUrt6vMFCjXgnmbBPcgk8D5xSu1W3qMPivAyPLrqlrS3WwyXr3e6f77mk4BV1sxWjElDlKQXmdVZQKr1kTlDA7or1360zY22Hdf8M"
    CACHE STRING "256 distinct pairs of printable characters, the cipher's code table")

string(LENGTH "${TEF_CIPHER_KEY}" _tef_key_length)
string(LENGTH "${TEF_CIPHER_TABLE}" _tef_table_length)
if(NOT _tef_key_length EQUAL 27)
    message(FATAL_ERROR "TEF_CIPHER_KEY must hold 27 characters, it holds ${_tef_key_length}")
endif()
if(NOT _tef_table_length EQUAL 512)
    message(FATAL_ERROR "TEF_CIPHER_TABLE must hold 512 characters, it holds ${_tef_table_length}")
endif()
foreach(_tef_text IN ITEMS "${TEF_CIPHER_KEY}" "${TEF_CIPHER_TABLE}")
    if(_tef_text MATCHES "[\"\\\\]")
        message(FATAL_ERROR "Cipher settings may not contain double quotes or backslashes")
    endif()
endforeach()

#pragma once
// Stored forms whose bodies live in a source file: instantiated here for the text and XML
// archives of the catalog format, the only archives that store them.

#include <boost/archive/text_iarchive.hpp>
#include <boost/archive/text_oarchive.hpp>
#include <boost/archive/xml_iarchive.hpp>
#include <boost/archive/xml_oarchive.hpp>

#define TDR_ARCHIVE_INSTANCES(cls)                                                                        \
    template void cls::serialize<boost::archive::text_iarchive>(boost::archive::text_iarchive&, unsigned); \
    template void cls::serialize<boost::archive::text_oarchive>(boost::archive::text_oarchive&, unsigned); \
    template void cls::serialize<boost::archive::xml_iarchive>(boost::archive::xml_iarchive&, unsigned);   \
    template void cls::serialize<boost::archive::xml_oarchive>(boost::archive::xml_oarchive&, unsigned);

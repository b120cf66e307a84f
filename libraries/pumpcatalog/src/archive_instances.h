#pragma once
// Stored forms whose bodies live in a source file: instantiated here for the archives of the
// catalog format, the only archives that store them.

#include <tdr/pumpcatalog/archive/catalog_iarchive.h>

#include <boost/archive/text_oarchive.hpp>
#include <boost/archive/xml_oarchive.hpp>

#define TDR_ARCHIVE_INSTANCES(cls)                                                                           \
    template void cls::serialize<tdr::pump_catalog::catalog::catalog_text_iarchive>(                         \
        tdr::pump_catalog::catalog::catalog_text_iarchive&, unsigned);                                       \
    template void cls::serialize<boost::archive::text_oarchive>(boost::archive::text_oarchive&, unsigned);    \
    template void cls::serialize<tdr::pump_catalog::catalog::catalog_xml_iarchive>(                          \
        tdr::pump_catalog::catalog::catalog_xml_iarchive&, unsigned);                                        \
    template void cls::serialize<boost::archive::xml_oarchive>(boost::archive::xml_oarchive&, unsigned);

#pragma once
// Round trips through the text and XML archives, and loading of hand-written archives.

#include <tdr/pumpcatalog/archive/catalog_iarchive.h>

#include <boost/archive/text_oarchive.hpp>
#include <boost/archive/xml_oarchive.hpp>
#include <boost/serialization/nvp.hpp>

#include <sstream>
#include <string>

namespace pumpcatalog_test {

template <class T>
std::string to_xml(const T& value, const char* key)
{
    std::ostringstream out;
    {
        boost::archive::xml_oarchive ar(out);
        ar << boost::serialization::make_nvp(key, value);
    }
    return out.str();
}

template <class T>
T from_xml(const std::string& text, const char* key)
{
    std::istringstream in(text);
    tdr::pump_catalog::catalog::catalog_xml_iarchive ar(in);
    T value;
    ar >> boost::serialization::make_nvp(key, value);
    return value;
}

template <class T>
T text_round_trip(const T& value)
{
    std::ostringstream out;
    {
        boost::archive::text_oarchive ar(out);
        ar << value;
    }
    std::istringstream in(out.str());
    tdr::pump_catalog::catalog::catalog_text_iarchive ar(in);
    T loaded;
    ar >> loaded;
    return loaded;
}

template <class T>
T xml_round_trip(const T& value)
{
    return from_xml<T>(to_xml(value, "item"), "item");
}

// An XML archive around a body written by hand.
inline std::string xml_archive(const std::string& body)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>\n<!DOCTYPE boost_serialization>\n"
           "<boost_serialization signature=\"serialization::archive\" version=\"15\">\n" +
           body + "\n</boost_serialization>\n";
}

// An archive catalog file of null encryption and compression around an archive; serializer
// version 0 is the XML archive, 2 the text archive.
inline std::string archive_file(char serializer_version, const std::string& archive)
{
    return std::string("\xAC\xAC\xAC\xAC", 4) + std::string(3, '\0') + serializer_version + archive;
}

} // namespace pumpcatalog_test

#include "holva_elab_saved.h"

#include "holva_host/pdb.h"

#include <cstdint>
#include <cstring>
#include <fstream>
#include <memory>

namespace {

const char MAGIC[8] = {'H', 'O', 'L', 'V', 'A', 'E', 'L', 'B'};
constexpr std::uint32_t VERSION = 1;

void put_u32(std::string& out, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

void put_bytes(std::string& out, const void* data, size_t size)
{
    put_u32(out, static_cast<std::uint32_t>(size));
    out.append(static_cast<const char*>(data), size);
}

// Reads what the file holds, never past its end.
class READER
{
public:
    explicit READER(const std::string& data) : m_data(data) {}

    bool u32(std::uint32_t* value)
    {
        if (m_data.size() - m_at < 4)
            return false;
        *value = 0;
        for (int i = 0; i < 4; ++i)
            *value |= static_cast<std::uint32_t>(static_cast<unsigned char>(m_data[m_at + i])) << (8 * i);
        m_at += 4;
        return true;
    }
    bool bytes(std::string* out)
    {
        std::uint32_t size = 0;
        if (!u32(&size) || m_data.size() - m_at < size)
            return false;
        out->assign(m_data, m_at, size);
        m_at += size;
        return true;
    }
    bool magic()
    {
        if (m_data.size() < sizeof(MAGIC) || std::memcmp(m_data.data(), MAGIC, sizeof(MAGIC)) != 0)
            return false;
        m_at = sizeof(MAGIC);
        return true;
    }
    bool at_end() const { return m_at == m_data.size(); }

private:
    const std::string& m_data;
    size_t m_at = 0;
};

std::string describe(const HOLVA_CONSTRAINT* constraint)
{
    if (constraint == nullptr)
        return "none";
    std::string text = "c" + std::to_string(constraint->type()) + (constraint->is_signed() ? "s" : "u") + "(" +
                       std::to_string(constraint->left()) + ":" + std::to_string(constraint->right()) +
                       (constraint->ascending() ? "a" : "d") + (constraint->is_packed() ? "p" : "") + " " +
                       std::to_string(constraint->total_bits()) + "b";
    if (constraint->element() != nullptr)
        text += " of " + describe(constraint->element());
    return text + ")";
}

}  // namespace

std::string holva_elab_describe_model(const HOLVA_PORT_LIST& model)
{
    std::string text;
    for (unsigned i = 0; i < model.num_ports(); ++i) {
        const HOLVA_PORT* port = model.port_at(i);
        text += port == nullptr ? std::string("none")
                                : port->name() + ":" + std::to_string(port->mode()) + (port->ordered() ? "o" : "n") +
                                      ":" + describe(port->constraint());
        text += ";";
    }
    return text;
}

bool holva_elab_save_models(const HOLVA_ELAB_PORT_MODELS& models, const std::string& path, std::string* error)
{
    std::string file(MAGIC, sizeof(MAGIC));
    put_u32(file, VERSION);
    put_u32(file, static_cast<std::uint32_t>(models.instances.size()));
    // Instances of one elaborated module share its model: its image is made once.
    std::vector<std::string> images(models.by_module.size());
    for (const auto& instance : models.instances) {
        std::string& image = images[instance.second];
        if (image.empty()) {
            PDB_WRITE_SEGMENT segment;
            if (!segment.write(models.by_module[instance.second].get())) {
                *error = instance.first + ": " + segment.error();
                return false;
            }
            image.assign(reinterpret_cast<const char*>(segment.image().data()), segment.image().size());
        }
        put_bytes(file, instance.first.data(), instance.first.size());
        put_bytes(file, image.data(), image.size());
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(file.data(), static_cast<std::streamsize>(file.size()));
    if (!out.flush()) {
        *error = path + ": cannot be written";
        return false;
    }
    return true;
}

bool holva_elab_check_saved_models(const HOLVA_ELAB_PORT_MODELS& models, const std::string& path, std::string* error)
{
    std::string data;
    if (!holva_elab_read_file(path, &data, error)) {
        *error = path + ": cannot be read";
        return false;
    }
    READER reader(data);
    std::uint32_t version = 0, count = 0;
    if (!reader.magic() || !reader.u32(&version) || version != VERSION || !reader.u32(&count)) {
        *error = path + ": not a file of saved port models";
        return false;
    }
    if (count != models.instances.size()) {
        *error = path + ": holds " + std::to_string(count) + " models, the design has " +
                 std::to_string(models.instances.size());
        return false;
    }
    for (size_t i = 0; i < count; ++i) {
        std::string instance, image;
        if (!reader.bytes(&instance) || !reader.bytes(&image)) {
            *error = path + ": cut short at model " + std::to_string(i + 1);
            return false;
        }
        const std::string& expected_path = models.instances[i].first;
        if (instance != expected_path) {
            *error = path + ": model " + std::to_string(i + 1) + " is of " + instance + ", expected " + expected_path;
            return false;
        }
        PDB_READ_SEGMENT segment(reinterpret_cast<const std::uint8_t*>(image.data()), image.size());
        std::unique_ptr<HOLVA_PORT_LIST> loaded(segment.failed() ? nullptr : segment.read<HOLVA_PORT_LIST>());
        if (loaded == nullptr) {
            *error = path + ": the model of " + instance + " does not load: " + segment.error();
            return false;
        }
        if (holva_elab_describe_model(*loaded) !=
            holva_elab_describe_model(*models.by_module[models.instances[i].second])) {
            *error = path + ": the model of " + instance + " differs from the elaborated one";
            return false;
        }
    }
    if (!reader.at_end()) {
        *error = path + ": holds more than its models";
        return false;
    }
    return true;
}

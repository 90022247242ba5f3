#pragma once
// NG_REGISTER(Id) runs the registration that NG_TYPE, NG_RECORD or NG_ENUM wrote for Id; the
// type lists of the layers are made of these, one line a type.
#define NG_REGISTER(Id)              \
    do {                             \
        void NgRegister_##Id();      \
        NgRegister_##Id();           \
    } while (false)

#!/usr/bin/env bash
# Makes the certificates `make serve` needs, in FOLDER (outside the work tree,
# so a fresh build keeps them):
#   serve-certificate.sh FOLDER ADDRESS...
# ca.crt/ca.key: a certificate authority of this machine, made once; a phone
#   that trusts it once trusts every server certificate made here after.
#   It may only vouch for localhost and private network addresses, so its key
#   cannot stand in for any site on the internet.
# server.crt/server.key: the server's certificate, for localhost, 127.0.0.1
#   and each ADDRESS (the machine's addresses on its networks), made again
#   whenever that list changes or the certificate nears its end.
set -euo pipefail
folder=$1
shift
mkdir -p "$folder"
chmod 700 "$folder"
cd "$folder"

# 30 days before the end a certificate counts as ended.
valid() { [ -f "$1" ] && openssl x509 -checkend 2592000 -noout -in "$1" >/dev/null; }

names="DNS:localhost,IP:127.0.0.1"
for address in "$@"; do names+=",IP:$address"; done

private_networks="permitted;DNS:localhost,permitted;IP:127.0.0.0/255.0.0.0,permitted;IP:10.0.0.0/255.0.0.0"
private_networks+=",permitted;IP:172.16.0.0/255.240.0.0,permitted;IP:192.168.0.0/255.255.0.0"
private_networks+=",permitted;IP:100.64.0.0/255.192.0.0"

if ! valid ca.crt || [ ! -f ca.key ]; then
  echo "Making this machine's certificate authority for the game's server in $folder"
  (umask 077 && openssl req -x509 -new -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes \
    -keyout ca.key -out ca.crt -days 3650 -subj "/CN=Busline local server authority ($(hostname))" \
    -addext "basicConstraints=critical,CA:TRUE,pathlen:0" \
    -addext "keyUsage=critical,keyCertSign,cRLSign" \
    -addext "nameConstraints=critical,$private_networks" 2>/dev/null)
  rm -f server.crt
fi

# 397 days: the longest a phone's browser accepts for a server certificate.
if ! valid server.crt || [ "$(cat server.names 2>/dev/null)" != "$names" ]; then
  echo "Making the server's certificate for $names"
  (umask 077 && openssl req -new -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes \
    -keyout server.key -out server.csr -subj "/CN=Busline" 2>/dev/null)
  openssl x509 -req -in server.csr -CA ca.crt -CAkey ca.key -set_serial "0x$(openssl rand -hex 16)" \
    -days 397 -out server.crt -extfile <(printf '%s\n' \
      "subjectAltName=$names" "basicConstraints=critical,CA:FALSE" \
      "keyUsage=critical,digitalSignature" "extendedKeyUsage=serverAuth") 2>/dev/null
  rm -f server.csr
  printf '%s' "$names" >server.names
fi

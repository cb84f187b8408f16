/*
  dymb.mdb: print templates of one account set.
  bh    template number (17-digit time stamp when added by the chooser)
  xgsj  last change time
  mblx  template kind, e.g. XsdMb
  mbm   template name shown to the operator (room for a long file name)
  mb    template file bytes
*/

CREATE TABLE dymb (
  bh   VARCHAR(30)  NOT NULL,
  xgsj TIMESTAMP,
  mblx VARCHAR(50),
  mbm  VARCHAR(255),
  mb   BLOB SUB_TYPE BINARY,
  CONSTRAINT PK_DYMB PRIMARY KEY (bh)
);

CREATE INDEX IDX_DYMB_MBLX ON dymb (mblx, mbm);
